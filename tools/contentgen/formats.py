"""Writers for the structured content files: scene files (.csb), particle
files and sprite sheets (.plist). The formats are described in FORMATS.md;
output is byte-stable (fixed member order, fixed number formatting)."""
import json
from xml.sax.saxutils import escape

SCENE_FORMAT = "lustrafel-scene"
SCENE_VERSION = 1


def _num(v):
    """Numbers as short, stable text: integers without a point."""
    if isinstance(v, bool):
        raise TypeError("bool where a number belongs")
    if isinstance(v, int) or float(v).is_integer():
        return str(int(v))
    return repr(round(float(v), 4))


def scene_text(entry):
    doc = {"format": SCENE_FORMAT, "version": SCENE_VERSION, "root": entry["root"]}
    if "timeline" in entry:
        doc["timeline"] = entry["timeline"]
    return json.dumps(doc, indent=1, ensure_ascii=True) + "\n"


def walk_nodes(node, path=""):
    """Yields (slash path, node) for a node tree, the root first."""
    here = (path + "/" + node.get("name", "")) if path else node.get("name", "")
    yield here, node
    for child in node.get("children", []):
        yield from walk_nodes(child, here)


def _plist_value(v, indent):
    pad = "\t" * indent
    if isinstance(v, bool):
        return pad + ("<true/>" if v else "<false/>")
    if isinstance(v, int):
        return pad + "<integer>%d</integer>" % v
    if isinstance(v, float):
        return pad + "<real>%s</real>" % _num(v)
    if isinstance(v, str):
        return pad + "<string>%s</string>" % escape(v)
    if isinstance(v, dict):
        lines = [pad + "<dict>"]
        for k, x in v.items():
            lines.append(pad + "\t<key>%s</key>" % escape(k))
            lines.append(_plist_value(x, indent + 1))
        lines.append(pad + "</dict>")
        return "\n".join(lines)
    if isinstance(v, list):
        lines = [pad + "<array>"]
        for x in v:
            lines.append(_plist_value(x, indent + 1))
        lines.append(pad + "</array>")
        return "\n".join(lines)
    raise TypeError("cannot write %r into a property list" % (v,))


def plist_text(top):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + _plist_value(top, 0) + "\n</plist>\n")


# Emitter keys whose values are whole numbers in the format; the rest are reals.
_INTEGER_KEYS = {"maxParticles", "emitterType"}


def particle_text(entry):
    emitter = {}
    for k, v in entry["emitter"].items():
        if k in _INTEGER_KEYS:
            emitter[k] = int(v)
        elif isinstance(v, bool) or isinstance(v, str):
            emitter[k] = v
        else:
            emitter[k] = float(v)
    emitter["textureFileName"] = entry["texture"]
    return plist_text(emitter)


def sheet_text(entry, rects):
    frames = {}
    for f in entry["frames"]:
        x, y, w, h = rects[f["name"]]
        frames[f["name"]] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceSize": "{%d,%d}" % (w, h),
        }
    meta = {"format": 2, "textureFileName": entry["texture"],
            "size": "{%d,%d}" % tuple(entry["sheetSize"])}
    return plist_text({"frames": frames, "metadata": meta})


def pack_frames(frames, width, pad=2):
    """Shelf packing in manifest order: returns name -> (x, y, w, h) and the
    height used. Deterministic for a given frame list."""
    x = y = pad
    shelf = 0
    rects = {}
    for f in frames:
        w, h = f["size"]
        if x + w + pad > width:
            x = pad
            y += shelf + pad
            shelf = 0
        rects[f["name"]] = (x, y, w, h)
        x += w + pad
        shelf = max(shelf, h)
    return rects, y + shelf + pad
