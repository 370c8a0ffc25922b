"""Playability checks: the game tests bounding boxes, so the pictures' sizes
decide whether a step can be done. playability.json lists, per scene, the
boxes that must meet (a dragged thing and its target, a waiting frame and its
outline), stay apart (a thing at rest and the target it must not touch yet),
contain each other (a guide ring and its button) or lie off screen (a closed
panel's buttons). Positions there come from the scenes' layout tables; sizes
come from the manifest.

A box is one of:
  {"tex": NAME, "at": [x, y], "scale": s, "anchor": [ax, ay]}   a sprite
  the same with "area": A                                         a part of the sprite's picture: the
                                                                  entry's areas[A], [x0, y0, x1, y1] in
                                                                  picture pixels from the top left
                                                                  ("iconbox": where its pictogram is drawn)
  {"scene": FILE, "at": [x, y], "node": "a/b", "frame": 0}      a node of a scene file
  {"rect": [x0, y0, x1, y1]}

Some checks look at what is drawn, not only at the boxes: they read the
pictures of the written pack (a pixel counts as drawn when its alpha is over
ALPHA_DRAWN) and place them like the boxes above (rotation is not applied):
  lands    the drawn part of a (a falling stream) ends inside b (the
           container's mouth): its lowest drawn row lies in b, and it
           reaches no lower than b's bottom
  clear    no drawn pixel of a lies on a drawn pixel of b (a picture that
           must not cover another's area), up to "allow" pixels; a plain
           rect b is a thing drawn into a background, drawn all over
  hollow   a has no drawn pixel inside b shrunk by "edge" (an outline drawn
           over a placed picture is a thin edge, nothing inside)
  uncut    the drawn part of a keeps "margin" (default 3) from the screen's
           edges: nothing is cut by the screen's edge unless meant to
and every word drawn as a label into a picture (an entry's "label") must be
at least LABEL_MIN design units high, its letters measured from the top of
the tallest to the foot of the lowest, at the scale the picture is shown
("labelScale" in the table gives the few pictures shown smaller than drawn).
"""
import json
import os

DESIGN = (0.0, 0.0, 960.0, 640.0)
ALPHA_DRAWN = 40
LABEL_MIN = 14.0
PIXEL_CHECKS = ("lands", "clear", "hollow", "uncut")


class Rect:
    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)

    def intersects(self, o):
        # touching edges count as overlap, as the engine's test does
        return not (self.x1 < o.x0 or o.x1 < self.x0 or self.y1 < o.y0 or o.y1 < self.y0)

    def contains(self, o):
        return self.x0 <= o.x0 and self.y0 <= o.y0 and self.x1 >= o.x1 and self.y1 >= o.y1

    def grow(self, dx, dy):
        return Rect(self.x0 - dx, self.y0 - dy, self.x1 + dx, self.y1 + dy)

    def __repr__(self):
        return "(%.1f,%.1f)-(%.1f,%.1f)" % (self.x0, self.y0, self.x1, self.y1)


def _sizes(m):
    s = {e["name"]: e["size"] for e in m["textures"]}
    for sh in m["sheets"]:
        for f in sh["frames"]:
            s[f["name"]] = f["size"]
    return s


def _node_size(node, sizes):
    if "size" in node:
        return node["size"]
    if node.get("type") == "sprite" and node.get("texture") in sizes:
        return sizes[node["texture"]]
    return [0, 0]


def _frame_value(scene, node_name, prop, frame):
    tl = scene.get("timeline")
    if not tl:
        return None
    for tr in tl.get("tracks", []):
        if tr["node"] == node_name and tr["property"] == prop:
            best = None
            for k in tr["frames"]:
                if k["frame"] <= frame:
                    best = k["value"]
            return best
    return None


def _scene_box(scenes, sizes, spec):
    sc = scenes[spec["scene"]]
    chain = [sc["root"]]
    if spec.get("node"):
        cur = sc["root"]
        for part in spec["node"].split("/"):
            cur = next(c for c in cur.get("children", []) if c.get("name") == part)
            chain.append(cur)
    frame = spec.get("frame")
    # transform from the innermost node's space to the layer: apply outermost last
    def to_parent(node, pt, is_root):
        w, h = _node_size(node, sizes)
        default_anchor = [0.5, 0.5] if node.get("type") in ("sprite", "button") else [0, 0]
        ax, ay = node.get("anchor", default_anchor)
        pos = node.get("position", [0, 0])
        sx, sy = node.get("scale", [1, 1])
        if frame is not None:
            pos = _frame_value(sc, node.get("name"), "position", frame) or pos
            sx, sy = _frame_value(sc, node.get("name"), "scale", frame) or [sx, sy]
        if is_root:
            pos = spec.get("at", [0, 0])
            if "anchor" in spec:
                ax, ay = spec["anchor"]
            s = spec.get("scale")
            if s is not None:
                sx = sy = s
        return ((pt[0] - ax * w) * sx + pos[0], (pt[1] - ay * h) * sy + pos[1])

    leaf = chain[-1]
    w, h = _node_size(leaf, sizes)
    corners = [(0, 0), (w, h)]
    out = []
    for c in corners:
        pt = c
        for i in range(len(chain) - 1, -1, -1):
            pt = to_parent(chain[i], pt, i == 0)
        out.append(pt)
    return Rect(out[0][0], out[0][1], out[1][0], out[1][1])


def box(m, spec, sizes, scenes):
    if "rect" in spec:
        return Rect(*spec["rect"])
    if "scene" in spec:
        return _scene_box(scenes, sizes, spec)
    w, h = sizes[spec["tex"]]
    s = spec.get("scale", 1.0)
    ax, ay = spec.get("anchor", [0.5, 0.5])
    x, y = spec["at"]
    if "area" in spec:
        entry = next(e for e in m["textures"] if e["name"] == spec["tex"])
        if spec["area"] == "iconbox":  # where an item's pictogram is drawn, in parts of the picture
            u0, v0, u1, v1 = entry["iconbox"]
            px0, py0, px1, py1 = u0 * w, v0 * h, u1 * w, v1 * h
        else:
            px0, py0, px1, py1 = entry["areas"][spec["area"]]
        # picture rows run down from the top; the scene's y runs up
        left, top = x - ax * w * s, y + (1 - ay) * h * s
        return Rect(left + px0 * s, top - py1 * s, left + px1 * s, top - py0 * s)
    return Rect(x - ax * w * s, y - ay * h * s, x + (1 - ax) * w * s, y + (1 - ay) * h * s)


def _texture_of(spec, scenes):
    if "tex" in spec:
        return spec["tex"]
    if "scene" in spec:
        node = scenes[spec["scene"]]["root"]
        for part in spec.get("node", "").split("/") if spec.get("node") else []:
            node = next(c for c in node.get("children", []) if c.get("name") == part)
        return node.get("texture")
    return None


class Drawn:
    """The drawn pixels of a placed picture, one mask pixel per design unit
    (row 0 at the top of its box)."""

    def __init__(self, rect, mask):
        self.rect, self.mask = rect, mask

    def bbox(self):
        b = self.mask.getbbox()
        if not b:
            return None
        l, t, r, bt = b
        return Rect(self.rect.x0 + l, self.rect.y1 - bt, self.rect.x0 + r, self.rect.y1 - t)

    def crop(self, r):
        """The mask's part under the design rect r (which lies inside self.rect)."""
        return self.mask.crop((int(round(r.x0 - self.rect.x0)), int(round(self.rect.y1 - r.y1)),
                               int(round(r.x1 - self.rect.x0)), int(round(self.rect.y1 - r.y0))))


def _drawn(m, spec, rect, sizes, scenes, pack, cache):
    from PIL import Image
    name = _texture_of(spec, scenes)
    if name is None:
        raise KeyError("%r draws no picture" % spec)
    entry = next((e for e in m["textures"] if e["name"] == name), None)
    if entry is None:
        raise KeyError(name)
    if name not in cache:
        with Image.open(os.path.join(pack, entry["path"])) as im:
            cache[name] = im.convert("RGBA").getchannel("A").point(lambda v: 255 if v > ALPHA_DRAWN else 0)
    mask = cache[name]
    if "area" in spec:  # the box is a part of the picture: take that part of the mask
        w, h = sizes[name]
        if spec["area"] == "iconbox":
            u0, v0, u1, v1 = entry["iconbox"]
            px = (u0 * w, v0 * h, u1 * w, v1 * h)
        else:
            px = entry["areas"][spec["area"]]
        mask = mask.crop(tuple(int(round(v)) for v in px))
    size = (max(1, int(round(rect.x1 - rect.x0))), max(1, int(round(rect.y1 - rect.y0))))
    if mask.size != size:
        mask = mask.resize(size, Image.NEAREST)
    return Drawn(rect, mask)


def _overlap_count(da, db, inner=None):
    """Pixels drawn in both (db may be None: then every pixel of inner counts)."""
    from PIL import ImageChops
    r = da.rect if inner is None else inner
    if db is not None:
        r = Rect(max(da.rect.x0, db.rect.x0), max(da.rect.y0, db.rect.y0),
                 min(da.rect.x1, db.rect.x1), min(da.rect.y1, db.rect.y1))
    else:
        r = Rect(max(da.rect.x0, r.x0), max(da.rect.y0, r.y0), min(da.rect.x1, r.x1), min(da.rect.y1, r.y1))
    if r.x1 - r.x0 < 1 or r.y1 - r.y0 < 1 or not da.rect.intersects(r):
        return 0
    ma = da.crop(r)
    both = ma if db is None else ImageChops.multiply(ma, db.crop(r).resize(ma.size))
    return sum(1 for v in both.getdata() if v)


def label_heights(m, table):
    """[(picture name, word, height in design units)] of every drawn label."""
    import pictures
    scale = table.get("labelScale", {})
    by_name = {e["name"]: e for e in m["textures"]}

    def lookup(name, overrides=None):  # the picture a thumbnail shows
        return pictures.render(dict(by_name[name], **(overrides or {})), lookup=lookup)

    out = []
    for e in m["textures"]:
        if not e.get("label"):
            continue
        for word, height in pictures.texts(e, lookup):
            out.append((e["name"], word, height * scale.get(e["name"], 1.0)))
    return out


def evaluate(m, checks, pack=None):
    """Checks every row; with pack=None the rows that look at drawn pixels are
    left out (they need the written pictures)."""
    sizes = _sizes(m)
    scenes = {s["name"]: s for s in m["scenes"]}
    design = Rect(*DESIGN)
    results = []
    cache = {}
    for c in checks:
        t = c["type"]
        if t in PIXEL_CHECKS and pack is None:
            continue
        try:
            a = box(m, c["a"], sizes, scenes)
            b = box(m, c["b"], sizes, scenes) if "b" in c else None
            if t in PIXEL_CHECKS:
                da = _drawn(m, c["a"], a, sizes, scenes, pack, cache)
                # a plain rect b (a thing drawn into a background) counts as drawn all over
                db = _drawn(m, c["b"], b, sizes, scenes, pack, cache) if t == "clear" and "rect" not in c["b"] else None
        except (KeyError, StopIteration) as ex:
            results.append((c, False, "unknown content %s" % ex))
            continue
        if t == "lands":
            d = da.bbox()
            ok = d is not None and b.y0 <= d.y0 <= b.y1 and b.x0 <= d.x0 and d.x1 <= b.x1
            results.append((c, ok, "drawn=%r container=%r" % (d, b)))
            continue
        if t == "clear":
            n = _overlap_count(da, db) if db is not None else _overlap_count(da, None, b)
            results.append((c, n <= c.get("allow", 0), "%d pixels drawn over each other; a=%r b=%r" % (n, a, b)))
            continue
        if t == "hollow":
            e = c.get("edge", 4)
            n = _overlap_count(da, None, b.grow(-e, -e))
            results.append((c, n == 0, "%d pixels drawn inside %r" % (n, b.grow(-e, -e))))
            continue
        if t == "uncut":
            d = da.bbox()
            mg = c.get("margin", 3)
            ok = d is None or design.grow(-mg, -mg).contains(d)
            results.append((c, ok, "drawn=%r" % d))
            continue
        if t == "apart":
            ok = not a.intersects(b)
        elif t == "overlap":
            ok = a.intersects(b)
        elif t == "covers":
            ok = a.contains(b)
        elif t == "reach":
            # a carried at the finger can be made to overlap b with the finger on screen
            half_w, half_h = (a.x1 - a.x0) / 2, (a.y1 - a.y0) / 2
            ok = b.grow(half_w, half_h).intersects(design) and a.x1 > a.x0
        elif t == "offscreen":
            ok = not a.intersects(Rect(*c.get("screen", [0, 0, 960, 740])))
        elif t == "onscreen":
            ok = design.contains(a)
        else:
            ok, t = False, "unknown check type " + t
        results.append((c, ok, "a=%r b=%r" % (a, b)))
    return results


def check(m, path, pack=None):
    """The failed checks of the table at path; with a pack also those that
    look at the drawn pictures, and the labels' size."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    errs = []
    for c, ok, detail in evaluate(m, table["checks"], pack):
        if not ok:
            errs.append("playability: [%s] %s (%s): %s" % (c.get("scene", "?"), c["what"], c["type"], detail))
    if pack is not None:
        for name, word, height in label_heights(m, table):
            if height < LABEL_MIN:
                errs.append("playability: the label %r of %s is %.1f high, under %.0f" % (word, name, height, LABEL_MIN))
    return errs


if __name__ == "__main__":
    import argparse
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    ap = argparse.ArgumentParser(description="prints every playability check")
    ap.add_argument("--pack", default=os.path.join(os.path.dirname(os.path.dirname(here)), "assets"),
                    help="the written pack whose pictures the pixel checks read")
    ap.add_argument("--failed", action="store_true", help="print only what fails")
    ap.add_argument("--manifest", default=os.path.join(here, "manifest.json"))
    ap.add_argument("--layout", default=os.path.join(here, "playability.json"))
    a = ap.parse_args()
    with open(a.manifest, encoding="utf-8") as f:
        man = json.load(f)
    with open(a.layout, encoding="utf-8") as f:
        tab = json.load(f)
    bad = 0
    for c, ok, detail in evaluate(man, tab["checks"], a.pack):
        if not (ok and a.failed):
            print("%s [%s] %s: %s" % ("ok  " if ok else "FAIL", c.get("scene", "?"), c["what"], detail))
        bad += not ok
    for name, word, height in label_heights(man, tab):
        ok = height >= LABEL_MIN
        if not (ok and a.failed):
            print("%s [labels] %r of %s: %.1f high" % ("ok  " if ok else "FAIL", word, name, height))
        bad += not ok
    sys.exit(1 if bad else 0)
