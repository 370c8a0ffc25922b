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
"""
import json
import os

DESIGN = (0.0, 0.0, 960.0, 640.0)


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


def evaluate(m, checks):
    sizes = _sizes(m)
    scenes = {s["name"]: s for s in m["scenes"]}
    design = Rect(*DESIGN)
    results = []
    for c in checks:
        try:
            a = box(m, c["a"], sizes, scenes)
            b = box(m, c["b"], sizes, scenes) if "b" in c else None
        except (KeyError, StopIteration) as ex:
            results.append((c, False, "unknown content %s" % ex))
            continue
        t = c["type"]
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


def check(m, path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    errs = []
    for c, ok, detail in evaluate(m, table["checks"]):
        if not ok:
            errs.append("playability: [%s] %s (%s): %s" % (c.get("scene", "?"), c["what"], c["type"], detail))
    return errs


if __name__ == "__main__":
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "manifest.json"), encoding="utf-8") as f:
        man = json.load(f)
    with open(os.path.join(here, "playability.json"), encoding="utf-8") as f:
        tab = json.load(f)
    bad = 0
    for c, ok, detail in evaluate(man, tab["checks"]):
        print("%s [%s] %s: %s" % ("ok  " if ok else "FAIL", c.get("scene", "?"), c["what"], detail))
        bad += not ok
    sys.exit(1 if bad else 0)
