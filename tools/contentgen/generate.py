#!/usr/bin/env python3
"""Writes the content pack from manifest.json.

    python3 tools/contentgen/generate.py --out assets [--contact-sheet FILE]
        [--force] [--jobs N] [--only NAME ...] [--check]

Make-like: an output is rebuilt only when its manifest entry or the generator
changed, or the file on disk is not the one last written (stamps are kept in
build/contentgen-stamps.json). Files under --out that the manifest does not
produce are removed. The same manifest always gives the same bytes.
"""
import argparse
import concurrent.futures
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

try:
    from PIL import Image  # noqa: F401
except ImportError:  # the Debian interpreter has python3-pil; another python3 may not
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.path.insert(0, HERE)
import formats  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402
import layout_check  # noqa: E402
import sound_check  # noqa: E402

SEARCH_PATHS = ["", "Armatures/", "misc/", "scenes/", "sounds/", "starsPop/"]
FONT_DOC = "/usr/share/doc/fonts-comic-neue/copyright"
KINDS = ("textures", "sheets", "particles", "scenes", "sounds", "fonts")


def sha(data):
    return hashlib.sha256(data).hexdigest()


def source_hash(files):
    h = hashlib.sha256()
    for f in files:
        with open(os.path.join(HERE, f), "rb") as fh:
            h.update(fh.read())
    return h.hexdigest()[:16]


GEN_HASH = {
    "picture": source_hash(["pictures.py"]),
    "format": source_hash(["formats.py"]),
    "sound": source_hash(["sounds.py", "synth.py"]),
    "other": source_hash(["generate.py"]),
}


def load_manifest(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


# ---------------------------------------------------------------- checks

def resolve(name, paths):
    for sp in SEARCH_PATHS:
        if sp + name in paths:
            return sp + name
    return None


def validate(m):
    errors = []
    names = {}
    paths = {}
    for kind in KINDS:
        for e in m.get(kind, []):
            for key in ("name", "path"):
                if key not in e:
                    errors.append("%s entry without %s: %r" % (kind, key, e)[:200])
            n, p = e.get("name"), e.get("path")
            if n in names:
                errors.append("name %s twice (%s, %s)" % (n, names[n], kind))
            names[n] = kind
            if p in paths:
                errors.append("path %s twice" % p)
            paths[p] = n
    for s in m.get("sheets", []):
        if s["texturePath"] in paths:
            errors.append("path %s twice" % s["texturePath"])
        paths[s["texturePath"]] = s["texture"]
    # every name must resolve, through the search order, to its own file
    for kind in KINDS:
        for e in m.get(kind, []):
            got = resolve(e["name"], paths)
            if got != e["path"]:
                errors.append("%s resolves to %s, not to its file %s" % (e["name"], got, e["path"]))
    textures = {e["name"] for e in m["textures"]} | {s["texture"] for s in m["sheets"]}
    particles = {e["name"] for e in m["particles"]}
    for e in m["particles"]:
        if e["texture"] not in textures:
            errors.append("%s uses a missing picture %s" % (e["name"], e["texture"]))
    for e in m["textures"]:
        if e.get("kind") == "thumb" and e["of"] not in textures:
            errors.append("%s shows a missing picture %s" % (e["name"], e["of"]))
    for sc in m["scenes"]:
        seen = set()
        tree = {}
        # Names are unique within a file, except where the game looks a child up
        # under two different parents by the same name ("siblingNames").
        for path, node in formats.walk_nodes(sc["root"]):
            nm = node.get("name", "")
            key = path if sc.get("siblingNames") else nm
            if nm:
                if key in seen:
                    errors.append("%s: node name %s twice" % (sc["name"], nm))
                seen.add(key)
                seen.add(nm)
            tree[path.split("/", 1)[1] if "/" in path else ""] = node
            for key in ("texture", "normal", "pressed", "disabled"):
                if key in node and node[key] not in textures:
                    errors.append("%s: %s uses a missing picture %s" % (sc["name"], nm, node[key]))
            if "particle" in node and node["particle"] not in particles:
                errors.append("%s: %s uses a missing particle file %s" % (sc["name"], nm, node["particle"]))
        req = sc.get("requires", {})
        for child in req.get("children", []):
            if child not in tree:
                errors.append("%s lacks the node %s" % (sc["name"], child))
        tl = sc.get("timeline")
        anims = {a["name"]: a for a in (tl or {}).get("animations", [])}
        for a in req.get("animations", []):
            if a not in anims:
                errors.append("%s lacks the animation %s" % (sc["name"], a))
        if tl:
            for a in anims.values():
                if not (0 <= a["start"] <= a["end"] <= tl["duration"]):
                    errors.append("%s: animation %s outside the timeline" % (sc["name"], a["name"]))
            for tr in tl.get("tracks", []):
                if tr["node"] not in seen and tr["node"] != sc["root"].get("name"):
                    errors.append("%s: track for unknown node %s" % (sc["name"], tr["node"]))
                for k in tr["frames"]:
                    if tr["property"] == "texture" and k["value"] not in textures:
                        errors.append("%s: track uses a missing picture %s" % (sc["name"], k["value"]))
    return errors


# ---------------------------------------------------------------- building

class Texts:
    """Renders texture entries on demand, so thumbnails can show others."""

    def __init__(self, m):
        self.by_name = {e["name"]: e for e in m["textures"]}
        self.cache = {}

    def image(self, name, overrides=None):
        # A thumbnail may show its picture drawn with some values changed.
        if overrides:
            return pictures.render(dict(self.by_name[name], **overrides), lookup=self.image)
        if name not in self.cache:
            self.cache[name] = pictures.render(self.by_name[name], lookup=self.image)
        return self.cache[name]


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=True)
    return recompressed(buf.getvalue())


# optipng's options for the pack: no bit depth, colour type or palette
# reduction (8-bit RGBA stays on the engine's fast decoding path), no
# metadata. The same as tools/recompress-pack.sh, so a generated picture is
# byte for byte what recompressing the old one gives.
OPTIPNG = ["optipng", "-quiet", "-o2", "-nb", "-nc", "-np", "-strip", "all"]


def recompressed(data):
    """The same pixels in optipng's smallest file (decoded about twice as fast)."""
    if not shutil.which("optipng"):
        raise SystemExit("generate: needs optipng (scripts/install-deps.sh --content)")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "picture.png")
        with open(path, "wb") as f:
            f.write(data)
        subprocess.run(OPTIPNG + [path], check=True)
        with open(path, "rb") as f:
            return f.read()


def build_texture(m, entry):
    t = Texts(m)
    return png_bytes(t.image(entry["name"]))


def build_sheet_png(m, sheet):
    from PIL import Image
    rects, height = formats.pack_frames(sheet["frames"], sheet["sheetSize"][0])
    if height > sheet["sheetSize"][1]:
        raise ValueError("%s: frames need %d pixels of height, sheet has %d" % (sheet["name"], height, sheet["sheetSize"][1]))
    img = Image.new("RGBA", tuple(sheet["sheetSize"]), (0, 0, 0, 0))
    for f in sheet["frames"]:
        x, y, w, h = rects[f["name"]]
        img.alpha_composite(pictures.render(f), (x, y))
    return png_bytes(img)


def build_sheet_plist(sheet):
    rects, _ = formats.pack_frames(sheet["frames"], sheet["sheetSize"][0])
    return formats.sheet_text(sheet, rects).encode()


def font_licence():
    """The font's licence paragraph from the Debian copyright file, unwrapped."""
    with open(FONT_DOC, encoding="utf-8") as f:
        lines = f.read().splitlines()
    out, inside = [], False
    for ln in lines:
        if ln.startswith("Files: *"):
            inside = True
            continue
        if inside and ln.startswith("Files:"):
            break
        if not inside:
            continue
        if ln.startswith("Copyright:"):
            out.append("Copyright " + ln[len("Copyright:"):].strip())
        elif ln.startswith("License:"):
            out.append("")
            out.append("Licence: " + ln[len("License:"):].strip())
            out.append("")
        elif ln.startswith(" "):
            body = ln[1:]
            if body.strip() == ".":
                out.append("")
            elif out and out[-1].startswith("Copyright"):
                out.append("Copyright " + body.strip())
            else:
                out.append(body)
    return "\n".join(out).rstrip() + "\n"


def licence_text(m):
    fonts = ", ".join(sorted(f["path"] for f in m["fonts"]))
    return (
        "Lustrafel content pack\n"
        "======================\n\n"
        "Everything in this folder was made by the Lustrafel content generator\n"
        "(tools/contentgen) from its manifest: the pictures are drawn by the\n"
        "generator, the voice lines are spoken by the speech synthesiser Festival\n"
        "with the voice cmu_us_slt_arctic_hts (Carnegie Mellon University and\n"
        "Nagoya Institute of Technology, under free licences that allow use of\n"
        "the speech made with it; Debian package festvox-us-slt-hts), the effects\n"
        "and the music are synthesised by the generator and sox and encoded with\n"
        "lame. They are part of Lustrafel and may be used, changed and shared\n"
        "with it.\n\n"
        "The one exception is the font (%s): it is Comic Neue Bold by Craig\n"
        "Rozynski and others, taken unchanged from the Debian package\n"
        "fonts-comic-neue and stored under the file name the game asks for. It is\n"
        "licensed under the SIL Open Font License 1.1; the licence text is in\n"
        "OFL.txt beside the font file. The labels drawn into the pictures use the\n"
        "same font.\n" % fonts)


def jobs_for(m, only):
    """(path, kind, entry, recipe hash, builder) for every output file."""
    out = []

    def add(path, kind, entry, gen, fn):
        recipe = sha((json.dumps(entry, sort_keys=True) + GEN_HASH[gen] + GEN_HASH["other"]).encode())[:24]
        if not only or entry.get("name") in only:
            out.append((path, kind, entry, recipe, fn))

    for e in m["textures"]:
        add(e["path"], "texture", e, "picture", lambda e=e: build_texture(m, e))
    for s in m["sheets"]:
        add(s["texturePath"], "sheet", s, "picture", lambda s=s: build_sheet_png(m, s))
        add(s["path"], "sheet", s, "format", lambda s=s: build_sheet_plist(s))
    for p in m["particles"]:
        add(p["path"], "particle", p, "format", lambda p=p: formats.particle_text(p).encode())
    for sc in m["scenes"]:
        add(sc["path"], "scene", sc, "format", lambda sc=sc: formats.scene_text(sc).encode())
    for f in m["fonts"]:
        def font_bytes(f=f):
            with open(f["source"], "rb") as fh:
                return fh.read()
        add(f["path"], "font", f, "other", font_bytes)
        lic = os.path.join(os.path.dirname(f["path"]), "OFL.txt")
        add(lic, "font", {"name": lic, "source": f["source"]}, "other", lambda: font_licence().encode())
    add("LICENSE", "licence", {"name": "LICENSE", "fonts": [f["path"] for f in m["fonts"]]}, "other",
        lambda: licence_text(m).encode())
    for s in m["sounds"]:
        add(s["path"], "sound", s, "sound", None)
    return out


def build_sound_file(args):
    entry, full = args
    sounds.make_sound(entry, full)
    with open(full, "rb") as f:
        return f.read()


def contact_sheet(m, path):
    from PIL import Image, ImageDraw
    t = Texts(m)
    items = [(e["name"], t.image(e["name"])) for e in m["textures"]]
    for s in m["sheets"]:
        for f in s["frames"]:
            items.append((s["name"] + " : " + f["name"], pictures.render(f)))
    items.sort(key=lambda x: x[0].lower())
    cols, cw, ch, iw, ih = 10, 200, 190, 184, 140
    rows = (len(items) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cw, rows * ch + 40), (250, 250, 250, 255))
    d = ImageDraw.Draw(sheet)
    small = pictures.font(12)
    d.text((10, 10), "Lustrafel content pack: %d pictures (checkers show transparency; (w x h) is the real size)"
           % len(items), font=pictures.font(20), fill=(40, 40, 60, 255))
    for i, (name, img) in enumerate(items):
        x0, y0 = (i % cols) * cw, (i // cols) * ch + 40
        for yy in range(0, ih, 10):
            for xx in range(0, iw, 10):
                c = (225, 225, 232, 255) if (xx // 10 + yy // 10) % 2 else (245, 245, 250, 255)
                d.rectangle([x0 + 8 + xx, y0 + 4 + yy, x0 + 8 + min(iw, xx + 10) - 1, y0 + 4 + min(ih, yy + 10) - 1], fill=c)
        w, h = img.size
        sc = min(iw / w, ih / h, 1.0)
        shown = img.resize((max(1, int(w * sc)), max(1, int(h * sc))), Image.LANCZOS) if sc < 1 else img
        sheet.alpha_composite(shown, (x0 + 8 + (iw - shown.width) // 2, y0 + 4 + (ih - shown.height) // 2))
        label = "%s (%dx%d)" % (name, w, h)
        lines, cur = [], ""
        for part in label.replace("/", "/\u200b").split("\u200b"):
            if d.textlength(cur + part, font=small) > cw - 8 and cur:
                lines.append(cur)
                cur = part
            else:
                cur += part
        lines.append(cur)
        for k, ln in enumerate(lines[:3]):
            d.text((x0 + 6, y0 + ih + 8 + k * 13), ln, font=small, fill=(30, 30, 50, 255))
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    sheet.convert("RGB").save(path, optimize=True)
    return len(items)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the assets folder to write")
    ap.add_argument("--manifest", default=os.path.join(HERE, "manifest.json"))
    ap.add_argument("--layout", default=os.path.join(HERE, "playability.json"))
    ap.add_argument("--contact-sheet", help="also write one PNG showing every picture")
    ap.add_argument("--stamps", default=os.path.join(REPO, "build", "contentgen-stamps.json"))
    ap.add_argument("--force", action="store_true", help="rebuild everything")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", nargs="*", help="content names to rebuild (others are kept)")
    ap.add_argument("--check", action="store_true", help="only check the manifest and the playability table")
    ap.add_argument("--check-sounds", action="store_true",
                    help="also listen to all sounds (voice word error rate, loudness), not only rebuilt ones")
    a = ap.parse_args()

    m = load_manifest(a.manifest)
    errors = validate(m)
    errors += layout_check.check(m, a.layout)
    if errors:
        for e in errors:
            print("error:", e, file=sys.stderr)
        sys.exit(1)
    if a.check:
        errors = layout_check.check(m, a.layout, pack=os.path.abspath(a.out))
        for e in errors:
            print("error:", e, file=sys.stderr)
        if errors:
            sys.exit(1)
        print("manifest and playability table are consistent")
        return

    out = os.path.abspath(a.out)
    stamps = {}
    if os.path.exists(a.stamps) and not a.force:
        with open(a.stamps) as f:
            stamps = json.load(f)
    jobs = jobs_for(m, set(a.only) if a.only else None)
    todo = []
    for path, kind, entry, recipe, fn in jobs:
        full = os.path.join(out, path)
        st = stamps.get(path)
        if st and st["recipe"] == recipe and os.path.exists(full):
            with open(full, "rb") as f:
                if sha(f.read()) == st["output"]:
                    continue
        todo.append((path, kind, entry, recipe, fn, full))

    def store(path, recipe, data, full):
        os.makedirs(os.path.dirname(full), exist_ok=True)
        tmp = full + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, full)
        stamps[path] = {"recipe": recipe, "output": sha(data)}

    plain = [j for j in todo if j[1] != "sound"]
    sound_jobs = [j for j in todo if j[1] == "sound"]
    with concurrent.futures.ProcessPoolExecutor(max_workers=a.jobs) as pool:
        futs = {pool.submit(_run_builder, j[2]["name"], j[0], a.manifest): j for j in plain}
        for fut in concurrent.futures.as_completed(futs):
            path, kind, entry, recipe, fn, full = futs[fut]
            store(path, recipe, fut.result(), full)
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futs = {}
        for path, kind, entry, recipe, fn, full in sound_jobs:
            tmp_out = full + ".part.mp3"
            futs[pool.submit(build_sound_file, (entry, tmp_out))] = (path, recipe, full, tmp_out)
        for fut in concurrent.futures.as_completed(futs):
            path, recipe, full, tmp_out = futs[fut]
            data = fut.result()
            os.remove(tmp_out)
            store(path, recipe, data, full)

    # remove what the manifest no longer produces
    if not a.only:
        wanted = {j[0] for j in jobs}
        for root, dirs, files in os.walk(out, topdown=False):
            for fn in files:
                rel = os.path.relpath(os.path.join(root, fn), out)
                if rel not in wanted:
                    os.remove(os.path.join(root, fn))
                    print("removed", rel)
            for dn in dirs:
                dp = os.path.join(root, dn)
                if not os.listdir(dp):
                    os.rmdir(dp)
        stamps = {k: v for k, v in stamps.items() if k in wanted}
    os.makedirs(os.path.dirname(a.stamps), exist_ok=True)
    with open(a.stamps, "w") as f:
        json.dump(stamps, f, indent=0, sort_keys=True)
    print("wrote %d of %d files into %s" % (len(todo), len(jobs), out))
    # what is drawn where: streams, covered areas, screen edges, label sizes
    errors = layout_check.check(m, a.layout, pack=out)
    for e in errors:
        print("error:", e, file=sys.stderr)
    if errors:
        sys.exit(1)
    # the rebuilt sounds (or all, when asked) are listened to: a voice line the
    # recogniser cannot make out or a sound out of the pack's loudness stops here
    heard = None if a.check_sounds else {j[2]["name"] for j in sound_jobs}
    if heard is None or heard:
        if not sound_check.available():
            print("error: pocketsphinx is missing; the sounds cannot be checked", file=sys.stderr)
            sys.exit(1)
        faults = sound_check.check(m, out, only=heard, jobs=a.jobs)
        for f in faults:
            print("error:", f, file=sys.stderr)
        if faults:
            sys.exit(1)
    if a.contact_sheet:
        n = contact_sheet(m, a.contact_sheet)
        print("contact sheet with %d pictures: %s" % (n, a.contact_sheet))


_manifest_cache = {}


def _run_builder(name, path, manifest_path):
    """Process-pool worker: rebuilds one non-sound output by its path."""
    if manifest_path not in _manifest_cache:
        _manifest_cache[manifest_path] = load_manifest(manifest_path)
    m = _manifest_cache[manifest_path]
    for p, kind, entry, recipe, fn in jobs_for(m, None):
        if p == path:
            return fn()
    raise KeyError(path)


if __name__ == "__main__":
    main()
