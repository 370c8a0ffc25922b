"""Draws the pack's pictures from manifest entries.

Every picture is drawn at SS times its size and scaled down, which gives
smooth edges without depending on antialiasing in ImageDraw. Nothing here
reads the clock or an unseeded random source, so the same entry always gives
the same pixels.
"""
import hashlib
import math
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 2  # supersampling factor
FONT_PATH = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
_fonts = {}


def font(px):
    px = max(6, int(px))
    if px not in _fonts:
        _fonts[px] = ImageFont.truetype(FONT_PATH, px)
    return _fonts[px]


# ---------------------------------------------------------------- colours

def rgb(c):
    """'#rrggbb' or '#rrggbbaa' -> (r, g, b, a)."""
    if isinstance(c, (tuple, list)):
        return tuple(c) if len(c) == 4 else tuple(c) + (255,)
    c = c.lstrip("#")
    r, g, b = int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16)
    a = int(c[6:8], 16) if len(c) == 8 else 255
    return (r, g, b, a)


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    r, g, b, a = rgb(c)
    if f <= 1:
        return (int(r * f), int(g * f), int(b * f), a)
    t = min(1.0, f - 1)
    return (int(r + (255 - r) * t), int(g + (255 - g) * t), int(b + (255 - b) * t), a)


def alpha(c, a):
    r, g, b, _ = rgb(c)
    return (r, g, b, a)


def seeded(*parts):
    h = hashlib.sha256("|".join(str(p) for p in parts).encode()).hexdigest()
    return random.Random(int(h[:16], 16))


# ---------------------------------------------------------------- canvas

class Pen:
    """Draws in final-pixel coordinates (top-left origin) on a supersampled image."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)
        self.texts = []  # (text, height of its letters in picture pixels), for the label-size check

    def _b(self, box):
        x0, y0, x1, y1 = box
        return [min(x0, x1) * SS, min(y0, y1) * SS, max(x0, x1) * SS, max(y0, y1) * SS]

    def _w(self, width):
        return max(1, int(round(width * SS)))

    def _paint(self, colours, fn):
        """Runs fn(draw); translucent colours are blended over what is there
        (ImageDraw alone would replace the pixels, alpha included)."""
        if all(c is None or c[3] == 255 for c in colours):
            fn(self.d)
            return
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        fn(ImageDraw.Draw(layer))
        self.img.alpha_composite(layer)

    def rect(self, box, fill=None, outline=None, width=0, r=0):
        fill = rgb(fill) if fill else None
        outline = rgb(outline) if outline else None
        b = self._b(box)
        wd = self._w(width) if outline else 0
        if r > 0:
            rr = min(r * SS, (b[2] - b[0]) / 2, (b[3] - b[1]) / 2)
            self._paint([fill, outline], lambda d: d.rounded_rectangle(b, rr, fill=fill, outline=outline, width=wd))
        else:
            self._paint([fill, outline], lambda d: d.rectangle(b, fill=fill, outline=outline, width=wd))

    def ellipse(self, box, fill=None, outline=None, width=0):
        fill = rgb(fill) if fill else None
        outline = rgb(outline) if outline else None
        b = self._b(box)
        wd = self._w(width) if outline else 0
        self._paint([fill, outline], lambda d: d.ellipse(b, fill=fill, outline=outline, width=wd))

    def circle(self, cx, cy, r, **kw):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), **kw)

    def poly(self, pts, fill=None, outline=None, width=0):
        p = [(x * SS, y * SS) for x, y in pts]
        if fill:
            f = rgb(fill)
            self._paint([f], lambda d: d.polygon(p, fill=f))
        if outline and width:
            o, wd = rgb(outline), self._w(width)
            self._paint([o], lambda d: d.line(p + [p[0]], fill=o, width=wd, joint="curve"))

    def line(self, pts, fill, width=1):
        p = [(x * SS, y * SS) for x, y in pts]
        f, wd = rgb(fill), self._w(width)
        self._paint([f], lambda d: d.line(p, fill=f, width=wd, joint="curve"))
        # round caps
        r = width / 2
        for x, y in (pts[0], pts[-1]):
            self.circle(x, y, r * 0.98, fill=fill)

    def arc(self, box, start, end, fill, width):
        b, f, wd = self._b(box), rgb(fill), self._w(width)
        self._paint([f], lambda d: d.arc(b, start, end, fill=f, width=wd))

    def dashed(self, pts, fill, width, dash=8, gap=6, closed=True):
        seq = list(pts) + ([pts[0]] if closed else [])
        segs = []  # dash pieces along the whole path
        on, left = True, dash
        for (x0, y0), (x1, y1) in zip(seq, seq[1:]):
            seg = math.hypot(x1 - x0, y1 - y0)
            pos = 0.0
            while seg > 0 and pos < seg:
                step = min(left, seg - pos)
                if on:
                    t0, t1 = pos / seg, (pos + step) / seg
                    segs.append(((x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0), (x0 + (x1 - x0) * t1, y0 + (y1 - y0) * t1)))
                pos += step
                left -= step
                if left <= 1e-9:
                    on = not on
                    left = dash if on else gap
        f, wd = rgb(fill), self._w(width)

        def draw(d):
            for (a0, a1) in segs:
                d.line([(a0[0] * SS, a0[1] * SS), (a1[0] * SS, a1[1] * SS)], fill=f, width=wd)
        self._paint([f], draw)

    def text(self, xy, s, px, fill="#ffffff", stroke="#3a2a4a", sw=None, anchor="mm"):
        f = font(px * SS)
        l, t, r, b = self.d.textbbox((0, 0), s, font=f, anchor="mm")
        self.texts.append((s, (b - t) / SS))
        sw = max(1, int(px / 9)) if sw is None else sw
        fc, sc = rgb(fill), (rgb(stroke) if stroke else None)
        self._paint([fc, sc], lambda d: d.text((xy[0] * SS, xy[1] * SS), s, font=f, fill=fc, anchor=anchor,
                                               stroke_width=int(sw * SS), stroke_fill=sc))

    def text_fit(self, box, s, fill="#ffffff", stroke="#3a2a4a", max_px=None):
        x0, y0, x1, y1 = box
        bw, bh = x1 - x0, y1 - y0
        px = max_px or bh
        while px > 7:
            f = font(px * SS)
            l, t, r, b = self.d.textbbox((0, 0), s, font=f, anchor="mm", stroke_width=int(max(1, px / 9) * SS))
            if (r - l) <= bw * SS and (b - t) <= bh * SS:
                break
            px -= 1
        self.text(((x0 + x1) / 2, (y0 + y1) / 2), s, px, fill=fill, stroke=stroke)

    def star(self, cx, cy, r, r2=None, n=5, fill="#ffd84a", outline=None, width=0, rot=-90):
        r2 = r * 0.45 if r2 is None else r2
        pts = []
        for i in range(2 * n):
            rr = r if i % 2 == 0 else r2
            a = math.radians(rot + i * 180 / n)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, fill=fill, outline=outline, width=width)

    def heart(self, cx, cy, s, fill):
        self.circle(cx - s * 0.25, cy - s * 0.1, s * 0.28, fill=fill)
        self.circle(cx + s * 0.25, cy - s * 0.1, s * 0.28, fill=fill)
        self.poly([(cx - s * 0.52, cy), (cx + s * 0.52, cy), (cx, cy + s * 0.55)], fill=fill)

    def paste(self, other, xy=(0, 0)):
        """Composite another Pen's supersampled image at final-pixel xy."""
        self.img.alpha_composite(other.img, (int(xy[0] * SS), int(xy[1] * SS)))

    def blur(self, radius):
        self.img = self.img.filter(ImageFilter.GaussianBlur(radius * SS))
        self.d = ImageDraw.Draw(self.img)

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def box_map(box):
    """Unit coordinates (0..1, top-left origin) inside box -> pixels."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0

    def P(u, v):
        return (x0 + u * w, y0 + v * h)

    def B(u0, v0, u1, v1):
        return (x0 + u0 * w, y0 + v0 * h, x0 + u1 * w, y0 + v1 * h)

    return P, B, w, h


# ---------------------------------------------------------------- pictograms

OUT = "#3a2a4a"  # the pack's outline colour


def ol(w, h):
    return max(1.5, min(w, h) / 40)


def icon_brush(p, box, c, e):
    """A paint brush: handle, ferrule, bristles (tip bottom-left)."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    handle = [P(0.62, 0.05), P(0.78, 0.12), P(0.48, 0.62), P(0.34, 0.55)]
    p.poly(handle, fill=c, outline=OUT, width=lw)
    fer = [P(0.34, 0.55), P(0.48, 0.62), P(0.40, 0.74), P(0.24, 0.67)]
    p.poly(fer, fill="#c9ced6", outline=OUT, width=lw)
    paint = e.get("paint", "#ff5a7a")
    bristle = [P(0.24, 0.67), P(0.40, 0.74), P(0.22, 0.97), P(0.04, 0.92)]
    p.poly(bristle, fill=paint, outline=OUT, width=lw)


def icon_bin(p, box, c, e):
    """A bin with its lid on. "body": how far in from the sides its body
    starts at the top and at the bottom (a bin that things are dropped behind
    is drawn wide, so that they do not show at its sides)."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    top, bottom = e.get("body", [0.12, 0.22])
    body = [P(top, 0.22), P(1 - top, 0.22), P(1 - bottom, 0.98), P(bottom, 0.98)]
    p.poly(body, fill=c, outline=OUT, width=lw)
    for u in (0.35, 0.5, 0.65):
        p.line([P(u, 0.32), P(u + (0.5 - u) * 0.15, 0.88)], fill=shade(c, 0.7), width=lw * 1.2)
    lid = max(0.0, top - 0.07)
    p.rect(B(lid, 0.10, 1 - lid, 0.24), fill=shade(c, 0.8), outline=OUT, width=lw, r=w * 0.04)
    p.rect(B(0.40, 0.02, 0.60, 0.11), fill=shade(c, 0.8), outline=OUT, width=lw, r=w * 0.03)


def icon_binfront(p, box, c, e):
    """The front of an open bin (things dropped in pass behind it)."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    body = [P(0.02, 0.08), P(0.98, 0.08), P(0.86, 0.99), P(0.14, 0.99)]
    p.poly(body, fill=c, outline=OUT, width=lw)
    p.rect(B(0.0, 0.02, 1.0, 0.16), fill=shade(c, 1.25), outline=OUT, width=lw, r=h * 0.05)
    for u in (0.3, 0.5, 0.7):
        p.line([P(u, 0.28), P(u + (0.5 - u) * 0.12, 0.9)], fill=shade(c, 0.72), width=lw * 1.3)


def icon_binback(p, box, c, e):
    """The inside back wall of an open bin or basket."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.ellipse(B(0.02, 0.02, 0.98, 0.6), fill=shade(c, 0.55), outline=OUT, width=lw)
    p.rect(B(0.02, 0.3, 0.98, 0.98), fill=shade(c, 0.55), r=w * 0.03)
    p.ellipse(B(0.08, 0.08, 0.92, 0.5), fill=shade(c, 0.35))


def icon_glass(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.12, 0.04), P(0.88, 0.04), P(0.76, 0.96), P(0.24, 0.96)], fill=alpha(c, 200), outline=OUT, width=lw)
    p.poly([P(0.2, 0.4), P(0.8, 0.4), P(0.74, 0.9), P(0.26, 0.9)], fill=alpha(shade(c, 0.7), 220))
    p.line([P(0.28, 0.12), P(0.34, 0.8)], fill="#ffffffc0", width=lw * 1.5)


def icon_tin(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.12, 0.1, 0.88, 0.94), fill=c, outline=OUT, width=lw)
    p.ellipse(B(0.12, 0.02, 0.88, 0.18), fill="#d8dde4", outline=OUT, width=lw)
    p.ellipse(B(0.12, 0.86, 0.88, 1.0), fill=shade(c, 0.8), outline=OUT, width=lw)
    p.rect(B(0.12, 0.38, 0.88, 0.62), fill="#fff6d8")
    p.line([P(0.2, 0.5), P(0.8, 0.5)], fill=shade(c, 0.8), width=lw * 1.5)
    # dented: a crease to say rubbish
    p.line([P(0.3, 0.7), P(0.5, 0.78), P(0.7, 0.7)], fill=shade(c, 0.6), width=lw)


def icon_chain(p, box, c, e):
    P, B, w, h = box_map(box)
    n = max(3, int(h / (w * 1.4)))
    for i in range(n):
        y0 = i / n
        y1 = (i + 1.35) / n
        if i % 2 == 0:
            p.ellipse(B(0.1, y0, 0.9, min(1, y1)), outline=c, width=w * 0.18)
        else:
            p.rect(B(0.42, y0, 0.58, min(1, y1)), fill=shade(c, 0.8))


def chandelier_parts(p, P, B, lw, c, part=None, dashed=False, dash_col="#ffffff"):
    """The chandelier drawn in four parts; part selects one (1..4) or all (None).

    Coordinates are in a unit box; each part's own picture maps that part's
    sub-box to its canvas.
    """
    gold = c
    glass = "#bfefff"

    def shape_poly(pts):
        if dashed:
            p.poly(pts, fill="#ffffff30")
            p.dashed(pts, dash_col, lw * 1.3, dash=lw * 4, gap=lw * 3)
        else:
            p.poly(pts, fill=gold, outline=OUT, width=lw)

    def shape_ell(b, fill):
        if dashed:
            pts = [((b[0] + b[2]) / 2 + (b[2] - b[0]) / 2 * math.cos(a), (b[1] + b[3]) / 2 + (b[3] - b[1]) / 2 * math.sin(a))
                   for a in [i * math.pi / 12 for i in range(24)]]
            p.poly(pts, fill="#ffffff30")
            p.dashed(pts, dash_col, lw * 1.3, dash=lw * 4, gap=lw * 3)
        else:
            p.ellipse(b, fill=fill, outline=OUT, width=lw)

    if part in (None, 1):  # left arm with a candle cup
        shape_poly([P(0.05, 0.45), P(0.95, 0.45), P(0.95, 0.62), P(0.3, 0.62), P(0.18, 0.8), P(0.05, 0.8)])
        shape_ell(B(0.0, 0.15, 0.3, 0.48), glass)
    if part in (None, 2):  # right arm
        shape_poly([P(0.05, 0.45), P(0.95, 0.45), P(0.95, 0.8), P(0.82, 0.8), P(0.7, 0.62), P(0.05, 0.62)])
        shape_ell(B(0.7, 0.15, 1.0, 0.48), glass)
    if part in (None, 3):  # crown
        shape_poly([P(0.05, 0.95), P(0.15, 0.35), P(0.3, 0.6), P(0.5, 0.05), P(0.7, 0.6), P(0.85, 0.35), P(0.95, 0.95)])
    if part in (None, 4):  # centre drop with crystals
        shape_poly([P(0.2, 0.02), P(0.8, 0.02), P(0.62, 0.55), P(0.5, 0.98), P(0.38, 0.55)])
        shape_ell(B(0.36, 0.6, 0.64, 0.82), glass)


def icon_chandelier(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    # assembled: crown on top, two arms, centre drop
    p.rect(B(0.46, 0.0, 0.54, 0.2), fill=shade(c, 0.8), outline=OUT, width=lw)
    p.poly([P(0.3, 0.18), P(0.7, 0.18), P(0.62, 0.34), P(0.38, 0.34)], fill=c, outline=OUT, width=lw)
    p.poly([P(0.04, 0.42), P(0.96, 0.42), P(0.96, 0.52), P(0.04, 0.52)], fill=c, outline=OUT, width=lw)
    for u in (0.1, 0.9):
        p.ellipse(B(u - 0.09, 0.22, u + 0.09, 0.44), fill="#fff3a0", outline=OUT, width=lw)
    p.poly([P(0.36, 0.34), P(0.64, 0.34), P(0.58, 0.75), P(0.5, 0.98), P(0.42, 0.75)], fill=c, outline=OUT, width=lw)
    for u in (0.22, 0.36, 0.64, 0.78):
        p.poly([P(u, 0.52), P(u + 0.04, 0.66), P(u, 0.8), P(u - 0.04, 0.66)], fill="#bfefff", outline=OUT, width=lw * 0.7)


def icon_chandelier_part(p, box, c, e):
    P, B, w, h = box_map(box)
    chandelier_parts(p, P, B, ol(w, h), c, part=e["part"], dashed=e.get("dashed", False),
                     dash_col=e.get("dash", "#ffffff"))


def icon_bulb(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    lit = e.get("lit", False)
    if lit:
        for i in range(8):
            a = i * math.pi / 4
            cx, cy = P(0.5, 0.36)
            p.line([(cx + math.cos(a) * w * 0.36, cy + math.sin(a) * w * 0.36),
                    (cx + math.cos(a) * w * 0.48, cy + math.sin(a) * w * 0.48)], fill="#ffd84a", width=lw * 1.5)
    p.ellipse(B(0.18, 0.04, 0.82, 0.66), fill=c, outline=OUT, width=lw)
    p.poly([P(0.3, 0.58), P(0.7, 0.58), P(0.64, 0.72), P(0.36, 0.72)], fill=c)
    for i in range(3):
        p.rect(B(0.34, 0.72 + i * 0.08, 0.66, 0.79 + i * 0.08), fill="#aeb4bd", outline=OUT, width=lw * 0.7)
    p.line([P(0.42, 0.5), P(0.46, 0.3), P(0.54, 0.3), P(0.58, 0.5)], fill=shade(c, 0.6) if not lit else "#ff9f1a", width=lw)


def icon_socket(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.08, 0.08, 0.92, 0.92), fill=c, outline=OUT, width=lw, r=w * 0.14)
    p.circle(*P(0.5, 0.5), w * 0.28, fill=shade(c, 0.85), outline=OUT, width=lw)
    p.circle(*P(0.38, 0.5), w * 0.05, fill=OUT)
    p.circle(*P(0.62, 0.5), w * 0.05, fill=OUT)


def icon_switch(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    on = e.get("on", False)
    p.rect(B(0.05, 0.08, 0.95, 0.92), fill=c, outline=OUT, width=lw, r=h * 0.15)
    p.rect(B(0.3, 0.2, 0.7, 0.8), fill=shade(c, 0.8), outline=OUT, width=lw, r=h * 0.08)
    if on:
        p.rect(B(0.33, 0.22, 0.67, 0.5), fill="#58d36b", outline=OUT, width=lw, r=h * 0.06)
    else:
        p.rect(B(0.33, 0.5, 0.67, 0.78), fill="#ff6b6b", outline=OUT, width=lw, r=h * 0.06)


def icon_wire(p, box, c, e):
    P, B, w, h = box_map(box)
    pts = [P(0.5, 0.0)]
    for i in range(1, 9):
        pts.append(P(0.5 + (0.28 if i % 2 else -0.28), i / 8))
    p.line(pts, fill=c, width=w * 0.25)


def icon_holder(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.2, 0.0, 0.8, 0.5), fill=shade(c, 0.85), outline=OUT, width=lw, r=w * 0.08)
    p.poly([P(0.2, 0.5), P(0.8, 0.5), P(0.95, 0.85), P(0.05, 0.85)], fill=c, outline=OUT, width=lw)
    p.rect(B(0.05, 0.85, 0.95, 1.0), fill=shade(c, 0.7), outline=OUT, width=lw, r=h * 0.03)


def icon_cake(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.ellipse(B(0.02, 0.78, 0.98, 0.98), fill="#ffffff", outline=OUT, width=lw)
    p.rect(B(0.1, 0.35, 0.9, 0.86), fill="#f2c28b", outline=OUT, width=lw, r=w * 0.05)
    p.rect(B(0.1, 0.35, 0.9, 0.5), fill=c, r=w * 0.05)
    for u in (0.22, 0.42, 0.62, 0.82):
        p.ellipse(B(u - 0.1, 0.42, u + 0.1, 0.6), fill=c)
    p.line([P(0.1, 0.66), P(0.9, 0.66)], fill=shade(c, 0.85), width=lw * 2)
    p.circle(*P(0.5, 0.27), w * 0.1, fill="#e8323c", outline=OUT, width=lw)
    # a bite: it is left-over cake
    p.circle(*P(0.88, 0.42), w * 0.12, fill=(0, 0, 0, 0))


def icon_sponge(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.06, 0.25, 0.94, 0.8), fill=c, outline=OUT, width=lw, r=w * 0.12)
    p.rect(B(0.06, 0.25, 0.94, 0.42), fill="#4fb477", outline=OUT, width=lw, r=w * 0.08)
    r = seeded("sponge", w, h)
    for _ in range(9):
        u, v = r.uniform(0.15, 0.85), r.uniform(0.5, 0.72)
        p.circle(*P(u, v), w * 0.03, fill=shade(c, 0.8))


def icon_duster(p, box, c, e):
    """A feather duster."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.line([P(0.8, 0.95), P(0.45, 0.45)], fill="#a0522d", width=w * 0.09)
    r = seeded("duster", w, h)
    for i in range(9):
        a = math.radians(200 + i * 22)
        cx, cy = P(0.35, 0.32)
        p.ellipse((cx + math.cos(a) * w * 0.05 - w * 0.16, cy + math.sin(a) * h * 0.1 - h * 0.08,
                   cx + math.cos(a) * w * 0.3 + w * 0.02, cy + math.sin(a) * h * 0.26 + h * 0.05),
                  fill=shade(c, 0.8 + 0.05 * (i % 3)), outline=OUT, width=lw * 0.6)
    p.circle(*P(0.42, 0.4), w * 0.12, fill=c, outline=OUT, width=lw)


def icon_longbrush(p, box, c, e):
    """A long-handled brush for spider webs."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.line([P(0.85, 0.95), P(0.35, 0.3)], fill="#a0522d", width=w * 0.08)
    p.poly([P(0.05, 0.2), P(0.35, 0.0), P(0.55, 0.3), P(0.25, 0.5)], fill=c, outline=OUT, width=lw)
    for i in range(6):
        t = i / 5
        a = P(0.05 + 0.2 * t, 0.2 + 0.3 * t)
        p.line([a, (a[0] - w * 0.1, a[1] - h * 0.02)], fill=OUT, width=lw * 0.8)


def icon_web(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = max(1.2, min(w, h) / 70)
    cx, cy = P(0.5, 0.45)
    spokes = 8
    for i in range(spokes):
        a = math.radians(i * 360 / spokes + 10)
        p.line([(cx, cy), (cx + math.cos(a) * w * 0.5, cy + math.sin(a) * h * 0.5)], fill=c, width=lw)
    for k in range(1, 5):
        pts = []
        for i in range(spokes + 1):
            a = math.radians(i * 360 / spokes + 10)
            rr = k / 4.6
            pts.append((cx + math.cos(a) * w * 0.5 * rr, cy + math.sin(a) * h * 0.5 * rr))
        p.line(pts, fill=c, width=lw)
    # a little spider
    sx, sy = P(0.66, 0.62)
    s = min(w, h) * 0.07
    for i in range(4):
        for sgn in (-1, 1):
            p.line([(sx, sy), (sx + sgn * s * 1.8, sy - s + i * s * 0.7)], fill="#2b2b2b", width=lw * 1.2)
    p.circle(sx, sy, s, fill="#2b2b2b")
    p.circle(sx - s * 0.35, sy - s * 0.3, s * 0.25, fill="#ffffff")
    p.circle(sx + s * 0.35, sy - s * 0.3, s * 0.25, fill="#ffffff")


def icon_match(p, box, c, e):
    """A match stick standing up, its head at the top left. The stick keeps
    to the left two thirds of the picture: put down just past the screen's
    left edge (x = -10), no sliver of it shows."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.line([P(0.52, 0.96), P(0.22, 0.14)], fill="#e2b77a", width=w * 0.2)
    p.ellipse(B(0.0, 0.0, 0.44, 0.2), fill=c, outline=OUT, width=lw)


def icon_matchbox(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.06, 0.3, 0.94, 0.9), fill=c, outline=OUT, width=lw, r=w * 0.05)
    p.rect(B(0.06, 0.3, 0.94, 0.42), fill="#8b5a2b", r=w * 0.03)
    p.star(*P(0.5, 0.64), w * 0.16, fill="#ffd84a", outline=OUT, width=lw * 0.7)
    for u in (0.3, 0.5, 0.7):
        p.line([P(u, 0.32), P(u + 0.06, 0.06)], fill="#e2b77a", width=w * 0.05)
        p.circle(*P(u + 0.06, 0.06), w * 0.05, fill="#e8323c")


def icon_needle(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    # a stout, outlined shaft, so that the needle reads on the cloth
    shaft = max(5.0, min(w, h) * 0.16)
    p.line([P(0.12, 0.92), P(0.86, 0.1)], fill=OUT, width=shaft + 2 * lw)
    p.line([P(0.12, 0.92), P(0.86, 0.1)], fill=c, width=shaft)
    p.line([P(0.3, 0.68), P(0.8, 0.14)], fill=shade(c, 1.5), width=max(1.5, shaft * 0.3))
    p.ellipse(B(0.74, 0.0, 0.98, 0.22), fill=c, outline=OUT, width=lw)
    p.ellipse(B(0.81, 0.06, 0.91, 0.16), fill="#ffffff")
    thread = e.get("thread", "#e8323c")
    p.line([P(0.86, 0.1), P(0.98, 0.3), P(0.8, 0.55), P(0.95, 0.8)], fill=thread, width=lw * 1.2)


def icon_candle(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.18, 0.1, 0.82, 0.86), fill=c, outline=OUT, width=lw, r=w * 0.15)
    p.line([P(0.5, 0.1), P(0.5, 0.0)], fill=OUT, width=lw * 1.2)
    p.ellipse(B(0.0, 0.84, 1.0, 1.0), fill="#ffd84a", outline=OUT, width=lw)
    p.line([P(0.3, 0.2), P(0.3, 0.7)], fill=shade(c, 1.3), width=w * 0.08)


def icon_tear(p, box, c, e):
    """A tear in cloth of colour c: a jagged dark slit, widest in the middle,
    between torn lips of the cloth, with loose threads fraying from its edges.
    Drawn in the cloth's own colours, so that it reads as a cut and not as a
    stain to be rubbed."""
    P, B, w, h = box_map(box)
    r = seeded("tear", w, h)
    dark = e.get("dark", "#2a1f3a")
    thread = e.get("thread", shade(c, 1.6))
    n = 16
    top, bot, lip_top, lip_bot = [], [], [], []
    for i in range(n + 1):
        t = i / n
        u = 0.02 + 0.96 * t
        mid = 0.5 + 0.05 * math.sin(t * math.pi * 2.3)  # the cut runs a little crooked
        opening = 0.3 * math.sin(math.pi * t) ** 0.8
        # the edges zigzag: every other point bites in
        jag = (0.45 if i % 2 else 1.0) * r.uniform(0.75, 1.0)
        top.append(P(u + r.uniform(-0.01, 0.01), mid - opening * jag))
        bot.append(P(u + r.uniform(-0.01, 0.01), mid + opening * (1.45 - jag) * r.uniform(0.8, 1.0)))
        lip = 0.1 * math.sin(math.pi * t) ** 0.5 + 0.02
        lip_top.append(P(u, mid - opening * jag - lip))
        lip_bot.append(P(u, mid + opening * (1.45 - jag) + lip))
    lw = max(1.2, h / 30)
    # the torn lips, a shade lighter where the cloth lifts
    p.poly(lip_top + lip_bot[::-1], fill=shade(c, 1.18), outline=shade(c, 0.62), width=lw)
    p.poly(top + bot[::-1], fill=dark, outline=shade(dark, 0.8), width=lw)
    # loose threads hanging into the slit and sticking out of the lips
    for edge, sign in ((top, 1), (bot, -1)):
        for i in range(2, n - 1):
            x, y = edge[i]
            for _ in range(2):  # short wisps, slanting, in pairs
                if r.random() < 0.4:
                    continue
                dx = r.uniform(-0.1, 0.1) * h
                x0 = x + r.uniform(-0.02, 0.02) * w
                p.line([(x0, y), (x0 + dx, y + sign * r.uniform(0.06, 0.13) * h)], fill=thread, width=lw * 0.8)


def icon_stitch(p, box, c, e):
    P, B, w, h = box_map(box)
    n = max(4, int(w / (h * 1.4)))
    for i in range(n):
        u0 = (i + 0.15) / n
        u1 = (i + 0.85) / n
        p.line([P(u0, 0.2), P(u1, 0.8)], fill=c, width=max(2, h * 0.22))


def icon_basket(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.0, 0.05), P(1.0, 0.05), P(0.9, 0.98), P(0.1, 0.98)], fill=c, outline=OUT, width=lw)
    for v in (0.3, 0.55, 0.8):
        p.line([P(0.05, v), P(0.95, v)], fill=shade(c, 0.7), width=lw * 1.4)
    for u in (0.2, 0.4, 0.6, 0.8):
        p.line([P(u, 0.08), P(u + (0.5 - u) * 0.15, 0.95)], fill=shade(c, 0.8), width=lw)
    p.rect(B(0.0, 0.0, 1.0, 0.12), fill=shade(c, 1.2), outline=OUT, width=lw, r=h * 0.05)


def icon_plate(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h) * 0.8
    p.ellipse(B(0.02, 0.05, 0.98, 0.95), fill="#ffffff", outline=OUT, width=lw)
    p.ellipse(B(0.18, 0.22, 0.82, 0.78), fill=shade(c, 1.6), outline=c, width=lw * 1.5)
    r = seeded("crumbs", e.get("seed", 0))
    for _ in range(5):
        p.circle(*P(r.uniform(0.3, 0.7), r.uniform(0.35, 0.65)), min(w, h) * 0.04, fill="#b9773e")


def icon_wiper(p, box, c, e):
    """A floor wiper (squeegee on a long handle)."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.line([P(0.8, 0.02), P(0.5, 0.78)], fill="#a0522d", width=w * 0.08)
    p.rect(B(0.08, 0.76, 0.92, 0.9), fill=c, outline=OUT, width=lw, r=h * 0.04)
    p.rect(B(0.06, 0.88, 0.94, 0.97), fill="#333a44", r=h * 0.02)


def icon_mower(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.line([P(0.58, 0.5), P(0.95, 0.04)], fill="#555c66", width=w * 0.06)
    p.line([P(0.85, 0.05), P(1.0, 0.12)], fill="#333a44", width=w * 0.08)
    p.rect(B(0.05, 0.42, 0.72, 0.8), fill=c, outline=OUT, width=lw, r=h * 0.1)
    p.rect(B(0.15, 0.34, 0.5, 0.48), fill=shade(c, 0.8), outline=OUT, width=lw, r=h * 0.05)
    for u in (0.18, 0.6):
        p.circle(*P(u, 0.82), min(w, h) * 0.13, fill="#333a44", outline=OUT, width=lw)
        p.circle(*P(u, 0.82), min(w, h) * 0.05, fill="#c9ced6")


def icon_wateringcan(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.62, 0.55), P(0.98, 0.18), P(1.0, 0.26), P(0.7, 0.7)], fill=c, outline=OUT, width=lw)
    p.ellipse(B(0.9, 0.1, 1.0, 0.3), fill=shade(c, 0.8), outline=OUT, width=lw)
    p.rect(B(0.15, 0.35, 0.72, 0.95), fill=c, outline=OUT, width=lw, r=w * 0.08)
    p.arc(B(0.2, 0.12, 0.62, 0.6), 180, 360, fill=OUT, width=lw * 2.4)
    p.arc(B(0.2, 0.12, 0.62, 0.6), 180, 360, fill=shade(c, 0.8), width=lw * 1.2)
    if e.get("drops"):
        for i in range(4):
            p.ellipse(B(0.92 + (i % 2) * 0.03, 0.35 + i * 0.15, 0.97 + (i % 2) * 0.03, 0.45 + i * 0.15), fill="#6cc4ff")


def icon_plant(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.22, 0.62), P(0.78, 0.62), P(0.7, 0.98), P(0.3, 0.98)], fill="#d2703b", outline=OUT, width=lw)
    p.rect(B(0.18, 0.58, 0.82, 0.68), fill="#e2884f", outline=OUT, width=lw, r=h * 0.02)
    p.line([P(0.5, 0.6), P(0.5, 0.1)], fill="#3f9e48", width=w * 0.05)
    for v, s in ((0.45, 1), (0.3, -1), (0.18, 1)):
        p.ellipse(B(0.5 if s > 0 else 0.18, v - 0.07, 0.82 if s > 0 else 0.5, v + 0.07), fill=c, outline=OUT, width=lw * 0.7)


def icon_cementbag(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.12, 0.1), P(0.88, 0.1), P(0.95, 0.95), P(0.05, 0.95)], fill=c, outline=OUT, width=lw)
    p.poly([P(0.12, 0.1), P(0.3, 0.0), P(0.7, 0.0), P(0.88, 0.1)], fill=shade(c, 0.85), outline=OUT, width=lw)
    p.rect(B(0.2, 0.4, 0.8, 0.7), fill="#ffffff", outline=OUT, width=lw * 0.7)
    # the maker's mark: a little grey brick wall (no word: too small to read)
    for row, (v0, v1) in enumerate(((0.45, 0.55), (0.55, 0.65))):
        for k in range(3):
            u0 = 0.26 + k * 0.16 + (0.08 if row else 0)
            p.rect(B(u0, v0, min(0.74, u0 + 0.14), v1 - 0.015), fill="#9aa0a8")


def icon_tub(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.0, 0.2), P(1.0, 0.2), P(0.86, 0.98), P(0.14, 0.98)], fill=c, outline=OUT, width=lw)
    p.ellipse(B(0.0, 0.05, 1.0, 0.38), fill=shade(c, 0.6), outline=OUT, width=lw)


def icon_heap(p, box, c, e):
    """A heap of powder or mixed cement (sits in the tub's mouth)."""
    P, B, w, h = box_map(box)
    lw = ol(w, h) * 0.7
    p.ellipse(B(0.04, 0.25, 0.96, 0.95), fill=c, outline=shade(c, 0.7), width=lw)
    p.ellipse(B(0.25, 0.05, 0.75, 0.6), fill=shade(c, 1.1), outline=shade(c, 0.7), width=lw)
    if e.get("wet"):
        for u in (0.3, 0.55, 0.7):
            p.circle(*P(u, 0.55), w * 0.05, fill=shade(c, 0.75))


def icon_trowel(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.02, 0.55), P(0.55, 0.2), P(0.66, 0.7), P(0.12, 0.85)], fill=c, outline=OUT, width=lw)
    if e.get("loaded"):
        p.ellipse(B(0.1, 0.35, 0.55, 0.75), fill="#9aa0a8", outline=OUT, width=lw * 0.7)
    p.line([P(0.6, 0.45), P(0.78, 0.42)], fill="#555c66", width=lw * 2)
    p.line([P(0.78, 0.42), P(0.98, 0.35)], fill="#a0522d", width=h * 0.14)


def icon_bucket(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.arc(B(0.12, 0.0, 0.88, 0.5), 180, 360, fill=OUT, width=lw * 1.6)
    p.poly([P(0.08, 0.25), P(0.92, 0.25), P(0.8, 0.98), P(0.2, 0.98)], fill=c, outline=OUT, width=lw)
    p.ellipse(B(0.08, 0.18, 0.92, 0.34), fill=shade(c, 0.7), outline=OUT, width=lw)


def icon_water(p, box, c, e):
    P, B, w, h = box_map(box)
    p.ellipse(B(0.0, 0.0, 1.0, 1.0), fill=alpha(c, 220))
    p.ellipse(B(0.2, 0.2, 0.5, 0.45), fill="#ffffff90")


def icon_pump(p, box, c, e):
    """Hand pump parts: 1 the handle that is pressed, 2 the barrel, 3 the hose end."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    part = e.get("part", 1)
    if part == 1:
        p.rect(B(0.1, 0.02, 0.9, 0.18), fill="#333a44", outline=OUT, width=lw, r=h * 0.05)
        p.rect(B(0.42, 0.15, 0.58, 0.6), fill="#c9ced6", outline=OUT, width=lw)
        p.rect(B(0.25, 0.55, 0.75, 0.98), fill=c, outline=OUT, width=lw, r=w * 0.08)
        p.poly([P(0.4, 0.7), P(0.6, 0.7), P(0.5, 0.88)], fill="#ffffff")
    elif part == 2:
        p.rect(B(0.15, 0.05, 0.85, 0.95), fill=c, outline=OUT, width=lw, r=w * 0.15)
        for v in (0.3, 0.5, 0.7):
            p.line([P(0.2, v), P(0.8, v)], fill=shade(c, 0.75), width=lw)
    else:
        p.line([P(0.0, 0.6), P(0.4, 0.7), P(0.8, 0.45), P(1.0, 0.45)], fill="#333a44", width=h * 0.16)
        p.rect(B(0.82, 0.3, 1.0, 0.6), fill=c, outline=OUT, width=lw, r=h * 0.05)


def icon_balloon(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    stage = e.get("stage", 9)
    t = 0.25 + 0.75 * stage / 9.0  # grows with the pumping
    bw, bh = 0.9 * t, 0.78 * t
    cx, bottom = 0.5, 0.86
    p.line([P(0.5, 0.86), P(0.45, 0.93), P(0.52, 1.0)], fill=OUT, width=lw)
    p.ellipse(B(cx - bw / 2, bottom - bh, cx + bw / 2, bottom), fill=c, outline=OUT, width=lw)
    p.poly([P(0.46, bottom + 0.03), P(0.54, bottom + 0.03), P(0.5, bottom - 0.02)], fill=shade(c, 0.8), outline=OUT, width=lw * 0.7)
    p.ellipse(B(cx - bw * 0.3, bottom - bh * 0.85, cx - bw * 0.08, bottom - bh * 0.55), fill="#ffffff80")


def icon_balloons(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    for (u, v, col) in ((0.28, 0.3, "#58d36b"), (0.72, 0.3, "#ff5a5a"), (0.5, 0.18, "#ff8ad8")):
        p.line([P(u, v + 0.2), P(0.5, 0.95)], fill=OUT, width=lw)
        p.ellipse(B(u - 0.22, v - 0.18, u + 0.22, v + 0.22), fill=col, outline=OUT, width=lw)
        p.ellipse(B(u - 0.12, v - 0.1, u - 0.02, v + 0.02), fill="#ffffff80")
    p.poly([P(0.42, 0.9), P(0.58, 0.9), P(0.5, 1.0)], fill="#ffd84a", outline=OUT, width=lw * 0.7)


def icon_pictureframe(p, box, c, e):
    """A picture in a frame; motif: sun, flower, heart, star, house, boat, fish, tree."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.0, 0.0, 1.0, 1.0), fill=c, outline=OUT, width=lw, r=min(w, h) * 0.05)
    p.rect(B(0.12, 0.12, 0.88, 0.88), fill=e.get("inner", "#e9f6ff"), outline=shade(c, 0.6), width=lw)
    motif(p, B(0.12, 0.12, 0.88, 0.88), e.get("motif", "sun"), e.get("accent", "#ffb400"))


def motif(p, box, m, col):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    if m == "sun":
        cx, cy = P(0.5, 0.45)
        for i in range(10):
            a = i * math.pi / 5
            p.line([(cx + math.cos(a) * w * 0.22, cy + math.sin(a) * w * 0.22),
                    (cx + math.cos(a) * w * 0.34, cy + math.sin(a) * w * 0.34)], fill=col, width=lw * 1.5)
        p.circle(cx, cy, w * 0.18, fill=col, outline=OUT, width=lw)
    elif m == "flower":
        cx, cy = P(0.5, 0.42)
        p.line([(cx, cy), P(0.5, 0.95)], fill="#3f9e48", width=lw * 2)
        for i in range(6):
            a = i * math.pi / 3
            p.circle(cx + math.cos(a) * w * 0.14, cy + math.sin(a) * w * 0.14, w * 0.11, fill=col, outline=OUT, width=lw * 0.7)
        p.circle(cx, cy, w * 0.09, fill="#ffd84a", outline=OUT, width=lw * 0.7)
    elif m == "heart":
        p.heart(*P(0.5, 0.48), min(w, h) * 0.7, fill=col)
    elif m == "star":
        p.star(*P(0.5, 0.52), min(w, h) * 0.38, fill=col, outline=OUT, width=lw)
    elif m == "house":
        p.rect(B(0.25, 0.45, 0.75, 0.9), fill=col, outline=OUT, width=lw)
        p.poly([P(0.18, 0.48), P(0.5, 0.15), P(0.82, 0.48)], fill="#e8323c", outline=OUT, width=lw)
        p.rect(B(0.44, 0.65, 0.56, 0.9), fill="#8b5a2b")
    elif m == "boat":
        p.rect(B(0.0, 0.72, 1.0, 1.0), fill="#6cc4ff")
        p.poly([P(0.15, 0.62), P(0.85, 0.62), P(0.72, 0.8), P(0.28, 0.8)], fill=col, outline=OUT, width=lw)
        p.poly([P(0.5, 0.1), P(0.5, 0.58), P(0.8, 0.58)], fill="#ffffff", outline=OUT, width=lw)
    elif m == "fish":
        p.ellipse(B(0.15, 0.3, 0.7, 0.7), fill=col, outline=OUT, width=lw)
        p.poly([P(0.68, 0.5), P(0.92, 0.3), P(0.92, 0.7)], fill=col, outline=OUT, width=lw)
        p.circle(*P(0.3, 0.45), w * 0.04, fill=OUT)
    elif m == "tree":
        p.rect(B(0.44, 0.55, 0.56, 0.92), fill="#8b5a2b")
        p.circle(*P(0.5, 0.4), w * 0.28, fill=col, outline=OUT, width=lw)
    elif m == "moon":
        p.rect(B(0, 0, 1, 1), fill="#24305e")
        p.circle(*P(0.45, 0.45), w * 0.25, fill="#ffe98a")
        p.circle(*P(0.56, 0.38), w * 0.22, fill="#24305e")
        p.star(*P(0.78, 0.72), w * 0.08, fill="#ffe98a")
    elif m == "rainbow":
        for i, cc in enumerate(("#e8323c", "#ff9f1a", "#ffd84a", "#58d36b", "#3b8bff", "#8a5cff")):
            p.arc(B(0.05 + i * 0.05, 0.2 + i * 0.05, 0.95 - i * 0.05, 1.3 - i * 0.05), 180, 360, fill=cc, width=w * 0.05)
    elif m == "cat":
        p.circle(*P(0.5, 0.55), w * 0.26, fill=col, outline=OUT, width=lw)
        p.poly([P(0.28, 0.42), P(0.3, 0.15), P(0.45, 0.32)], fill=col, outline=OUT, width=lw)
        p.poly([P(0.72, 0.42), P(0.7, 0.15), P(0.55, 0.32)], fill=col, outline=OUT, width=lw)
        p.circle(*P(0.42, 0.52), w * 0.03, fill=OUT)
        p.circle(*P(0.58, 0.52), w * 0.03, fill=OUT)
    elif m == "balloon":
        icon_balloon(p, box, col, {"stage": 7})


def icon_lantern(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.line([P(0.5, 0.0), P(0.5, 0.15)], fill=OUT, width=lw * 1.5)
    p.ellipse(B(0.4, 0.1, 0.6, 0.22), outline=OUT, width=lw * 1.2)
    p.poly([P(0.25, 0.22), P(0.75, 0.22), P(0.9, 0.42), P(0.1, 0.42)], fill=c, outline=OUT, width=lw)
    p.rect(B(0.18, 0.42, 0.82, 0.86), fill="#fff3a0", outline=OUT, width=lw)
    for u in (0.39, 0.61):
        p.line([P(u, 0.42), P(u, 0.86)], fill=c, width=lw * 1.4)
    p.poly([P(0.1, 0.86), P(0.9, 0.86), P(0.65, 1.0), P(0.35, 1.0)], fill=c, outline=OUT, width=lw)


def icon_chair(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.2, 0.0, 0.8, 0.5), fill=c, outline=OUT, width=lw, r=w * 0.12)
    p.rect(B(0.28, 0.08, 0.72, 0.42), fill=shade(c, 1.3), r=w * 0.08)
    p.rect(B(0.1, 0.5, 0.9, 0.64), fill=shade(c, 0.85), outline=OUT, width=lw, r=h * 0.04)
    for u in (0.16, 0.8):
        p.rect(B(u, 0.64, u + 0.06, 1.0), fill=shade(c, 0.7), outline=OUT, width=lw * 0.7)


def icon_camera(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.05, 0.25, 0.95, 0.92), fill=c, outline=OUT, width=lw, r=h * 0.12)
    p.rect(B(0.3, 0.12, 0.58, 0.28), fill=shade(c, 0.8), outline=OUT, width=lw, r=h * 0.04)
    p.circle(*P(0.5, 0.58), min(w, h) * 0.24, fill="#dff3ff", outline=OUT, width=lw)
    p.circle(*P(0.5, 0.58), min(w, h) * 0.13, fill="#24305e")
    p.circle(*P(0.8, 0.38), min(w, h) * 0.05, fill="#ffd84a")


def icon_home(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.08, 0.5), P(0.5, 0.1), P(0.92, 0.5)], fill="#e8323c", outline=OUT, width=lw)
    p.rect(B(0.2, 0.48, 0.8, 0.92), fill=c, outline=OUT, width=lw)
    p.rect(B(0.42, 0.62, 0.58, 0.92), fill="#8b5a2b", outline=OUT, width=lw * 0.7)


def icon_exit(p, box, c, e):
    """Leaving: an open door with an arrow going out through it (not a house,
    which reads as "home")."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.1, 0.06, 0.56, 0.96), fill="#3a2a4a", outline=OUT, width=lw)  # the dark doorway
    p.rect(B(0.16, 0.12, 0.5, 0.96), fill="#fff3c4")  # light from outside
    p.poly([P(0.1, 0.06), P(0.34, 0.16), P(0.34, 0.9), P(0.1, 0.96)], fill="#c58b54", outline=OUT, width=lw)  # the door, swung open
    p.circle(*P(0.29, 0.54), max(1.5, w * 0.025), fill="#ffd84a", outline=OUT, width=lw * 0.5)
    p.poly([P(0.4, 0.42), P(0.68, 0.42), P(0.68, 0.26), P(0.96, 0.54), P(0.68, 0.82), P(0.68, 0.66), P(0.4, 0.66)],
           fill="#ffffff", outline=OUT, width=lw)


def icon_replay(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.arc(B(0.15, 0.15, 0.85, 0.85), 40, 330, fill=OUT, width=w * 0.16)
    p.arc(B(0.15, 0.15, 0.85, 0.85), 40, 330, fill=c, width=w * 0.1)
    p.poly([P(0.78, 0.12), P(0.96, 0.42), P(0.62, 0.42)], fill=c, outline=OUT, width=lw)


def icon_save(p, box, c, e):
    """Save to the gallery: a picture with a down arrow."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.1, 0.3, 0.9, 0.92), fill="#ffffff", outline=OUT, width=lw, r=w * 0.06)
    p.poly([P(0.15, 0.85), P(0.4, 0.58), P(0.6, 0.78), P(0.72, 0.66), P(0.85, 0.85)], fill="#58d36b")
    p.circle(*P(0.72, 0.46), w * 0.06, fill="#ffd84a")
    p.poly([P(0.35, 0.02), P(0.65, 0.02), P(0.65, 0.2), P(0.78, 0.2), P(0.5, 0.42), P(0.22, 0.2), P(0.35, 0.2)],
           fill=c, outline=OUT, width=lw)


def icon_speaker(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.1, 0.36), P(0.3, 0.36), P(0.55, 0.12), P(0.55, 0.88), P(0.3, 0.64), P(0.1, 0.64)],
           fill=c, outline=OUT, width=lw)
    if e.get("off"):
        p.line([P(0.64, 0.32), P(0.92, 0.68)], fill="#e8323c", width=w * 0.1)
        p.line([P(0.92, 0.32), P(0.64, 0.68)], fill="#e8323c", width=w * 0.1)
    else:
        p.arc(B(0.45, 0.3, 0.75, 0.7), -50, 50, fill=c, width=w * 0.07)
        p.arc(B(0.45, 0.15, 0.95, 0.85), -50, 50, fill=c, width=w * 0.07)


def icon_arrow(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    if e.get("dir", "right") == "right":
        pts = [P(0.05, 0.35), P(0.5, 0.35), P(0.5, 0.1), P(0.95, 0.5), P(0.5, 0.9), P(0.5, 0.65), P(0.05, 0.65)]
    else:
        pts = [P(0.95, 0.35), P(0.5, 0.35), P(0.5, 0.1), P(0.05, 0.5), P(0.5, 0.9), P(0.5, 0.65), P(0.95, 0.65)]
    p.poly(pts, fill=c, outline=OUT, width=lw)


def icon_hammer(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.line([P(0.7, 0.95), P(0.4, 0.35)], fill="#a0522d", width=w * 0.12)
    p.poly([P(0.12, 0.3), P(0.5, 0.08), P(0.64, 0.32), P(0.26, 0.54)], fill=c, outline=OUT, width=lw)


def icon_frames(p, box, c, e):
    """Four framed pictures, two by two; `frames` gives [motif, accent, frame colour] for
    top left, top right, bottom left and bottom right (the frame colour defaults to c)."""
    P, B, w, h = box_map(box)
    cells = ((0.02, 0.05, 0.48, 0.45), (0.52, 0.05, 0.98, 0.45), (0.02, 0.55, 0.48, 0.95), (0.52, 0.55, 0.98, 0.95))
    looks = e.get("frames", [["sun", "#ffb400"], ["heart", "#ff5a7a"], ["tree", "#58d36b"], ["star", "#3b8bff"]])
    for b, look in zip(cells, looks):
        icon_pictureframe(p, B(*b), look[2] if len(look) > 2 else c, {"motif": look[0], "accent": look[1]})


def icon_coin(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    squash = e.get("squash", 1.0)
    p.ellipse(B(0.5 - 0.46 * squash, 0.04, 0.5 + 0.46 * squash, 0.96), fill=c, outline=OUT, width=lw)
    if squash > 0.3:
        p.ellipse(B(0.5 - 0.32 * squash, 0.18, 0.5 + 0.32 * squash, 0.82), outline=shade(c, 0.75), width=lw)
        p.star(*P(0.5, 0.5), w * 0.2 * squash + 0.1, fill=shade(c, 1.25))


def icon_digitbadge(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.star(*P(0.5, 0.54), min(w, h) * 0.5, r2=min(w, h) * 0.36, n=8, fill=c, outline=OUT, width=lw)
    p.text(P(0.5, 0.52), e["text"], min(w, h) * 0.52, fill="#ffffff", stroke=OUT)


def icon_star(p, box, c, e):
    P, B, w, h = box_map(box)
    p.star(*P(0.5, 0.54), min(w, h) * 0.48, fill=c, outline=OUT, width=ol(w, h))
    p.star(*P(0.42, 0.44), min(w, h) * 0.12, fill="#ffffffb0")


def icon_gift(p, box, c, e):
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.rect(B(0.1, 0.38, 0.9, 0.95), fill=c, outline=OUT, width=lw, r=w * 0.04)
    p.rect(B(0.04, 0.25, 0.96, 0.4), fill=shade(c, 1.2), outline=OUT, width=lw, r=w * 0.04)
    p.rect(B(0.44, 0.25, 0.56, 0.95), fill="#ffd84a")
    p.ellipse(B(0.22, 0.04, 0.5, 0.28), outline="#ffd84a", width=w * 0.06)
    p.ellipse(B(0.5, 0.04, 0.78, 0.28), outline="#ffd84a", width=w * 0.06)


def icon_flowerpot(p, box, c, e):
    icon_plant(p, box, c, e)


def icon_spray(p, box, c, e):
    """A cleaning cloth with sparkles (dust remover of the garden)."""
    P, B, w, h = box_map(box)
    lw = ol(w, h)
    p.poly([P(0.1, 0.35), P(0.8, 0.2), P(0.92, 0.7), P(0.22, 0.88)], fill=c, outline=OUT, width=lw)
    p.line([P(0.2, 0.5), P(0.82, 0.38)], fill=shade(c, 0.8), width=lw)
    p.line([P(0.25, 0.68), P(0.86, 0.56)], fill=shade(c, 0.8), width=lw)
    p.star(*P(0.85, 0.15), w * 0.1, fill="#ffd84a")
    p.star(*P(0.12, 0.14), w * 0.07, fill="#ffd84a")


def icon_tablecloth(p, box, c, e):
    P, B, w, h = box_map(box)
    p.rect(B(0, 0, 1, 1), fill=c)
    n = 8
    for i in range(n + 1):
        p.line([P(i / n, 0), P(i / n, 1)], fill=shade(c, 0.92), width=max(2, w / 60))
        p.line([P(0, i / n), P(1, i / n)], fill=shade(c, 0.92), width=max(2, w / 60))


def icon_curtains(p, box, c, e):
    P, B, w, h = box_map(box)
    curtain_drawing(p, box, c, e.get("color2", "#ffffff"), e.get("pattern", "plain"))


ICONS = {k[5:]: v for k, v in dict(globals()).items() if k.startswith("icon_")}


# ---------------------------------------------------------------- room painters

def room_floor_planks(p, box, c):
    x0, y0, x1, y1 = box
    p.rect(box, fill=c)
    rows = 5
    for i in range(rows + 1):
        y = y0 + (y1 - y0) * i / rows
        p.line([(x0, y), (x1, y)], fill=shade(c, 0.8), width=2)
        off = 60 if i % 2 else 0
        for x in range(int(x0) + off, int(x1), 160):
            if i < rows:
                p.line([(x, y), (x, y + (y1 - y0) / rows)], fill=shade(c, 0.8), width=2)


def window(p, box, frame="#ffffff", sky="#aee3ff"):
    x0, y0, x1, y1 = box
    p.rect(box, fill=sky, outline=frame, width=10, r=12)
    p.line([((x0 + x1) / 2, y0), ((x0 + x1) / 2, y1)], fill=frame, width=8)
    p.line([(x0, (y0 + y1) / 2), (x1, (y0 + y1) / 2)], fill=frame, width=8)
    p.circle(x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.3, (x1 - x0) * 0.08, fill="#fff9c4")


def tool_panel(p, x, h, top=540, bottom=8, width=128, color="#fff7e8"):
    """A soft panel behind the tool column so that tools read well on the room."""
    p.rect((x - width / 2, h - top, x + width / 2, h - bottom), fill=alpha(color, 170), outline=alpha("#ffffff", 220), width=4, r=28)


def wallpaper(p, box, c, c2, kind="stripes"):
    x0, y0, x1, y1 = box
    p.rect(box, fill=c)
    if kind == "stripes":
        for x in range(int(x0), int(x1), 60):
            p.rect((x, y0, x + 26, y1), fill=c2)
    elif kind == "dots":
        for j, y in enumerate(range(int(y0) + 20, int(y1), 48)):
            for x in range(int(x0) + (24 if j % 2 else 0), int(x1), 48):
                p.circle(x, y, 7, fill=c2)
    elif kind == "diamonds":
        for j, y in enumerate(range(int(y0), int(y1) + 60, 60)):
            for x in range(int(x0) + (30 if j % 2 else 0), int(x1) + 60, 60):
                p.poly([(x, y - 22), (x + 14, y), (x, y + 22), (x - 14, y)], fill=c2)
    elif kind == "checker":
        s = 60
        for j, y in enumerate(range(int(y0), int(y1), s)):
            for i, x in enumerate(range(int(x0), int(x1), s)):
                if (i + j) % 2:
                    p.rect((x, y, x + s, y + s), fill=c2)
    elif kind == "waves":
        for y in range(int(y0) + 20, int(y1), 44):
            pts = [(x, y + 10 * math.sin(x / 30)) for x in range(int(x0), int(x1) + 10, 10)]
            p.line(pts, fill=c2, width=8)
    elif kind == "hearts":
        for j, y in enumerate(range(int(y0) + 30, int(y1), 70)):
            for x in range(int(x0) + (35 if j % 2 else 0), int(x1), 70):
                p.heart(x, y, 26, fill=c2)
    elif kind == "stars":
        for j, y in enumerate(range(int(y0) + 30, int(y1), 70)):
            for x in range(int(x0) + (35 if j % 2 else 0), int(x1), 70):
                p.star(x, y, 14, fill=c2)
    elif kind == "planks":
        room_floor_planks(p, box, c)
    elif kind == "tiles":
        s = 80
        for y in range(int(y0), int(y1), s):
            for x in range(int(x0), int(x1), s):
                p.rect((x + 3, y + 3, x + s - 3, y + s - 3), fill=c2, r=8)
    elif kind == "bricks":
        bh = 40
        for j, y in enumerate(range(int(y0), int(y1), bh)):
            off = 45 if j % 2 else 0
            for x in range(int(x0) - off, int(x1), 90):
                p.rect((x + 3, y + 3, x + 87, y + bh - 3), fill=c2, r=4)
    elif kind == "flowers":
        for j, y in enumerate(range(int(y0) + 30, int(y1), 80)):
            for x in range(int(x0) + (40 if j % 2 else 0), int(x1), 80):
                for k in range(5):
                    a = k * 2 * math.pi / 5
                    p.circle(x + 9 * math.cos(a), y + 9 * math.sin(a), 7, fill=c2)
                p.circle(x, y, 5, fill="#ffd84a")


def curtain_drawing(p, box, c, c2, pattern, drape=0.24, tie=0.55, hem=None):
    """Two drapes tied back at the sides under a valance. `drape` is the width
    of a drape at the top, as a part of the whole width; `tie` the height of
    the tie-backs as a part of the whole height; `hem`, when given, the width
    the drapes fall to below the tie-backs (a curtain tied up high, so that
    what stands beside the window below stays clear)."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    d = drape
    low = d * 0.83 if hem is None else hem
    for side in (0, 1):
        below = [] if hem is None else [h * (tie + 0.06)]  # a tied-up drape falls to its hem at once
        if side == 0:
            pts = ([(x0, y0), (x0 + w * d, y0), (x0 + w * d * 0.66, y0 + h * tie)]
                   + [(x0 + w * low, y0 + v) for v in below] + [(x0 + w * low, y1), (x0, y1)])
        else:
            pts = ([(x1, y0), (x1 - w * d, y0), (x1 - w * d * 0.66, y0 + h * tie)]
                   + [(x1 - w * low, y0 + v) for v in below] + [(x1 - w * low, y1), (x1, y1)])
        p.poly(pts, fill=c, outline=OUT, width=3)
        for k in range(1, 4):  # folds, from the top down to the tie-back and on to the hem
            xx = x0 + w * d * 0.25 * k if side == 0 else x1 - w * d * 0.25 * k
            xt = x0 + w * d * 0.66 * k / 4 if side == 0 else x1 - w * d * 0.66 * k / 4
            xb = x0 + w * low * k / 4 if side == 0 else x1 - w * low * k / 4
            p.line([(xx, y0 + 10), (xt, y0 + h * tie)] + [(xb, y0 + v) for v in below] + [(xb, y1 - 10)],
                   fill=shade(c, 0.8), width=4)
        if pattern != "plain":
            for k in range(6):
                yy = y0 + h * (0.15 + 0.14 * k)
                if hem is not None and yy > y0 + h * tie - 12:
                    break  # the narrow hem below the tie-back carries no pattern
                xx = x0 + w * d * 0.375 if side == 0 else x1 - w * d * 0.375
                size = min(1.0, d / 0.24 * 1.6)
                if pattern == "dots":
                    p.circle(xx, yy, 8 * size, fill=c2)
                elif pattern == "stars":
                    p.star(xx, yy, 11 * size, fill=c2)
                elif pattern == "hearts":
                    p.heart(xx, yy, 20 * size, fill=c2)
                elif pattern == "stripes":
                    p.line([(xx - 30 * size, yy), (xx + 30 * size, yy)], fill=c2, width=6)
        tie_y = y0 + h * tie
        tx = x0 + w * d * 0.66 if side == 0 else x1 - w * d * 0.66
        half = min(30, w * d * 0.5)
        if hem is not None:  # the band ties the gathered drape, within it
            tx = x0 + w * d * 0.36 if side == 0 else x1 - w * d * 0.36
            half = w * d * 0.36
        p.rect((tx - half, tie_y - 9, tx + half, tie_y + 9), fill=c2, outline=OUT, width=2, r=8)
    # valance across the top
    p.rect((x0, y0, x1, y0 + h * 0.1), fill=shade(c, 0.85), outline=OUT, width=3)
    for i in range(12):
        cx = x0 + w * (i + 0.5) / 12
        p.ellipse((cx - w / 24, y0 + h * 0.06, cx + w / 24, y0 + h * 0.15), fill=shade(c, 0.85), outline=OUT, width=2)
    p.rect((x0, y0, x1, y0 + h * 0.1), fill=shade(c, 0.85))
    p.line([(x0, y0 + h * 0.1), (x1, y0 + h * 0.1)], fill=c2, width=5)


def room_hall(p, w, h, e):
    wall, floor = e.get("color", "#ffe9c7"), e.get("color2", "#d89c62")
    wallpaper(p, (0, 0, w, h * 0.62), wall, shade(wall, 1.35), "stripes")
    p.rect((0, h * 0.6, w, h * 0.64), fill="#ffffff")
    room_floor_planks(p, (0, h * 0.64, w, h), floor)
    for x in (250, 710):
        window(p, (x - 70, 70, x + 70, 290))
        p.rect((x - 90, 60, x - 70, 300), fill="#b83b6b", r=6)
        p.rect((x + 70, 60, x + 90, 300), fill="#b83b6b", r=6)
    # the side table and its cake: the entry's "cake" area says where the cake
    # stands (the table under it, on the floor line), low enough that the
    # chandelier hangs clear above it
    cx0, cy0, cx1, cy1 = e.get("areas", {}).get("cake", [440, 214, 520, 300])
    mid = (cx0 + cx1) / 2
    p.ellipse((mid - 108, cy1 + 57, mid + 108, cy1 + 73), fill=alpha(OUT, 60))  # the table's shadow on the floor
    p.rect((mid - 100, cy1, mid + 100, cy1 + 65), fill="#c58b54", outline=OUT, width=3, r=10)
    p.rect((mid - 94, cy1 + 5, mid + 94, cy1 + 13), fill=shade("#c58b54", 1.25), r=4)  # light on its top
    ch = (cy1 - cy0) * 0.66
    p.rect((cx0, cy1 - ch, cx1, cy1), fill="#ff8ad8", outline=OUT, width=3, r=8)  # cake
    p.rect((cx0, cy1 - ch * 0.64, cx1, cy1 - ch * 0.43), fill="#ffffff")
    p.circle(mid, cy0 + (cy1 - cy0) * 0.18, (cy1 - cy0) * 0.18, fill="#ff5a7a", outline=OUT, width=2)  # its cherry
    tool_panel(p, 72, h)


def room_cake(p, w, h, e):
    wall, cloth = e.get("color", "#e7f4ff"), e.get("color2", "#ffffff")
    # an evening wall, dark enough for the candle flames to glow on it
    wallpaper(p, (0, 0, w, h * 0.5), wall, shade(wall, 1.18), "diamonds")
    room_floor_planks(p, (0, h * 0.5, w, h), "#c98e58")
    # the long table with its cloth, seen from the front; a coloured cloth, so
    # that the white and yellow sparkles show on it. The entry's "cloth" area
    # says where: right of the chair, which stands on the floor beside it.
    x0, y0, x1, y1 = e.get("areas", {}).get("cloth", [40, 120, 800, 560])
    p.rect((x0 + 6, y0 + 10, x1 + 6, y1 + 10), fill=alpha(OUT, 50), r=30)  # its shadow
    p.rect((x0, y0, x1, y1), fill=cloth, outline=shade(cloth, 0.7), width=5, r=30)
    for x in range(x0 + 60, x1, 80):
        p.line([(x, y0 + 6), (x, y1 - 62)], fill=shade(cloth, 0.94), width=14)
    for y in range(y0 + 50, y1 - 60, 80):
        p.line([(x0 + 6, y), (x1 - 6, y)], fill=shade(cloth, 0.94), width=14)
    p.rect((x0 + 8, y0 + 6, x1 - 8, y0 + 22), fill=alpha("#ffffff", 60), r=8)  # light along its top edge
    # a pale lace hem, on which the grey webs below the table show
    p.rect((x0, y1 - 60, x1, y1), fill="#f6f1ff", outline=shade(cloth, 0.7), width=4, r=10)
    for x in range(x0 + 20, x1, 40):
        p.line([(x, y1 - 54), (x + 10, y1 - 4)], fill="#e4dcf7", width=3)
    # a chair at the left, on the floor beside the table: backrest, seat and legs
    wood = "#b7724a"
    p.ellipse((64, 438, 226, 462), fill=alpha(OUT, 60))  # its shadow on the floor
    for x in (92, 186):
        p.rect((x, 380, x + 14, 450), fill=shade(wood, 0.8), outline=OUT, width=3, r=4)  # legs
    p.rect((80, 200, 210, 360), fill=wood, outline=OUT, width=4, r=16)  # backrest
    p.rect((98, 222, 192, 338), fill=shade(wood, 1.12), outline=shade(wood, 0.75), width=3, r=10)
    p.rect((70, 352, 220, 384), fill=shade(wood, 0.9), outline=OUT, width=4, r=10)  # seat
    tool_panel(p, 888, h, top=610, bottom=20)


def room_dining(p, w, h, e):
    wall = e.get("color", "#fff1d6")
    wallpaper(p, (0, 0, w, h * 0.55), wall, shade(wall, 0.94), "dots")
    room_floor_planks(p, (0, h * 0.55, w, h), "#b98353")
    window(p, (420, 50, 620, 220))
    # dining table top
    p.ellipse((230, 380, 680, 560), fill="#a8643a", outline=OUT, width=5)
    p.ellipse((250, 392, 660, 540), fill="#fbfbff", outline="#d9c6e8", width=4)
    for x in (300, 610):
        p.rect((x - 12, 540, x + 12, 620), fill="#8b5a2b", outline=OUT, width=3)
    tool_panel(p, 72, h)


def room_garden_overlay(p, w, h, e):
    """Fence, bushes and path drawn over the lawn; the lawn shows through."""
    # fence across the middle
    for x in range(0, w + 40, 44):
        p.poly([(x, 250), (x + 16, 236), (x + 32, 250), (x + 32, 330), (x, 330)], fill="#fff4e0", outline=OUT, width=2)
    p.rect((0, 262, w, 276), fill="#fff4e0", outline=OUT, width=2)
    p.rect((0, 306, w, 318), fill="#fff4e0", outline=OUT, width=2)
    # bushes
    for cx in (180, 330, 760, 900):
        for dx, dy, r in ((-30, 0, 34), (0, -16, 40), (30, 0, 34)):
            p.circle(cx + dx, 318 + dy, r, fill="#3f9e48", outline=OUT, width=2)
    # stepping stones
    for i, (x, y) in enumerate(((480, 620), (470, 560), (500, 505), (480, 455), (505, 410))):
        p.ellipse((x - 40 + i * 3, y - 16, x + 40 - i * 3, y + 16), fill="#d9d2c5", outline="#9a9283", width=2)
    tool_panel(p, 72, h)


def room_garden_sky(p, w, h, e):
    p.rect((0, 0, w, h), fill="#aee3ff")
    p.circle(120, 70, 44, fill="#fff176")
    for cx, cy in ((300, 60), (700, 90)):
        for dx, r in ((-40, 28), (0, 38), (40, 28)):
            p.circle(cx + dx, cy, r, fill="#ffffff")
    # the ballroom building
    p.rect((420, 60, 940, h), fill="#ffe0ec", outline=OUT, width=4)
    p.poly([(400, 70), (680, 0), (960, 70)], fill="#c94f7c", outline=OUT, width=4)
    for x in (480, 580, 780, 880):
        p.rect((x - 26, 110, x + 26, 200), fill="#aee3ff", outline="#ffffff", width=6, r=20)
    p.rect((650, 120, 710, h), fill="#8b5a2b", outline=OUT, width=3, r=10)


def room_lawn(p, w, h, e):
    c = e.get("color", "#5fc35f")
    p.rect((0, 0, w, h), fill=c)
    cut = e.get("cut", False)
    r = seeded("lawn", cut)
    if cut:
        for x in range(0, w, 80):
            p.rect((x, 0, x + 40, h), fill=shade(c, 1.1))
    else:
        for _ in range(900):
            x, y = r.uniform(0, w), r.uniform(0, h)
            hh = r.uniform(14, 30)
            p.line([(x, y), (x + r.uniform(-6, 6), y - hh)], fill=shade(c, r.uniform(0.7, 0.9)), width=3)
        for _ in range(40):
            x, y = r.uniform(0, w), r.uniform(30, h)
            p.circle(x, y, 5, fill=r.choice(["#ffffff", "#ffd84a"]))


def room_wall(p, w, h, e):
    wall = e.get("color", "#ffd9b8")
    wallpaper(p, (0, 0, w, h * 0.7), wall, shade(wall, 0.95), "bricks")
    p.rect((0, h * 0.68, w, h * 0.72), fill="#ffffff")
    room_floor_planks(p, (0, h * 0.72, w, h), "#c3895a")
    # a low cabinet with two drawers against the wall
    for x in (536, 726):
        p.rect((x, 450, x + 18, 474), fill="#8a5a32", outline=OUT, width=3, r=3)
    p.rect((520, 336, 760, 456), fill="#c58b54", outline=OUT, width=4, r=10)
    p.rect((510, 324, 770, 342), fill="#a8713f", outline=OUT, width=4, r=6)
    for x0 in (534, 646):
        p.rect((x0, 354, x0 + 100, 440), fill=shade("#c58b54", 1.12), outline=OUT, width=3, r=8)
        p.circle(x0 + 50, 397, 7, fill="#ffd84a", outline=OUT, width=2)
    tool_panel(p, 44, h, top=490, bottom=30, width=80)


def room_closeup_wall(p, w, h, e):
    wall = e.get("color", "#ffd9b8")
    wallpaper(p, (0, 0, w, h), wall, shade(wall, 0.95), "bricks")
    if e.get("damaged", False):
        cx, cy = e.get("hole", [w * 0.45, h * 0.45])
        r = seeded("hole")
        pts = []
        for i in range(16):
            a = i * math.pi / 8
            rr = r.uniform(0.7, 1.0)
            pts.append((cx + math.cos(a) * 70 * rr, cy + math.sin(a) * 48 * rr))
        # The spot is drawn as it is once filled: a rough grey patch of bare
        # cement with the old cracks around it. The same wall is shown again
        # in the paint close-up, where the cement that filled it is gone, so a
        # brown hole here would come back after the repair.
        p.poly(pts, fill="#9aa0a8", outline="#6b717a", width=4)
        inner = [(cx + (x - cx) * 0.62, cy + (y - cy) * 0.62) for x, y in pts]
        p.poly(inner, fill="#8a9099")
        for i in range(7):
            a = r.uniform(0, 2 * math.pi)
            d0 = r.uniform(0.1, 0.5)
            p.circle(cx + math.cos(a) * 55 * d0, cy + math.sin(a) * 36 * d0, r.uniform(2, 4), fill="#6b717a")
        for i in range(6):
            a = i * math.pi / 3 + 0.3
            p.line([(cx + math.cos(a) * 62, cy + math.sin(a) * 42), (cx + math.cos(a) * 96, cy + math.sin(a) * 64)],
                   fill="#a07a5a", width=2.5)
    if e.get("fresh", False):
        # fresh paint: the wall's own colour with a soft wet sheen across it
        sheen = Pen(w, h)
        for x in (w * 0.12, w * 0.46, w * 0.8):
            sheen.poly([(x, 0), (x + w * 0.1, 0), (x - w * 0.06, h), (x - w * 0.16, h)], fill="#ffffff")
        sheen.blur(w / 60)
        layer = Image.new("RGBA", p.img.size, (255, 255, 255, 0))
        layer.putalpha(sheen.img.split()[3].point(lambda v: v * 60 // 255))
        p.img.alpha_composite(layer)
        p.d = ImageDraw.Draw(p.img)
    p.rect((0, 0, w, h), outline=OUT, width=3)


def room_dressup(p, w, h, e):
    p.rect((0, 0, w, h), fill=e.get("color", "#fff0f6"))
    tool_panel(p, 888 + 6, h, top=530, bottom=10)


def room_selection(p, w, h, e):
    p.rect((0, 0, w, h), fill="#aee3ff")
    for cx, cy, rx, col in ((160, 640, 420, "#7dd87d"), (700, 660, 520, "#5fc35f"), (480, 700, 700, "#8be08b")):
        p.ellipse((cx - rx, cy - 330, cx + rx, cy + 330), fill=col)
    # the ballroom the levels lead to, on a far hill, whole inside the picture: roof, windows, door
    p.ellipse((680, 170, 1010, 330), fill="#9be69b")
    p.rect((740, 80, 930, 190), fill="#ffffff", outline=OUT, width=4, r=10)
    p.poly([(725, 86), (835, 22), (945, 86)], fill="#c94f7c", outline=OUT, width=4)
    for x in (760, 880):
        p.rect((x, 104, x + 32, 144), fill="#aee3ff", outline="#ffd84a", width=4, r=12)
    p.rect((815, 120, 855, 190), fill="#ff8ad8", outline=OUT, width=3, r=14)
    p.star(835, 56, 10, fill="#ffd84a", outline=OUT, width=2)
    # a winding path joining the level spots
    pts = [(200, 510), (360, 390), (520, 480), (660, 340), (800, 440), (640, 180)]
    p.line(pts, fill="#f6e2b3", width=34)
    p.dashed(pts, "#ffffff", 4, dash=14, gap=12, closed=False)


def room_mainmenu(p, w, h, e):
    for i in range(16):
        y0, y1 = h * i / 16, h * (i + 1) / 16
        t = i / 15
        p.rect((0, y0, w, y1 + 1), fill=(int(255 - 40 * t), int(214 + 20 * t), int(236 - 10 * t), 255))
    # ballroom silhouette
    p.rect((80, 300, 880, 600), fill="#ffffff", outline=OUT, width=4, r=20)
    p.poly([(60, 310), (480, 170), (900, 310)], fill="#c94f7c", outline=OUT, width=4)
    for x in range(140, 860, 120):
        p.rect((x, 360, x + 70, 470), fill="#aee3ff", outline="#ffd84a", width=6, r=30)
    p.rect((0, 580, w, h), fill="#7dd87d")
    r = seeded("confetti")
    for _ in range(40):
        p.star(r.uniform(0, w), r.uniform(0, 170), r.uniform(4, 9), fill=r.choice(["#ffd84a", "#ffffff", "#ff8ad8"]))


def room_splash(p, w, h, e):
    for i in range(16):
        t = i / 15
        p.rect((0, h * i / 16, w, h * (i + 1) / 16 + 1), fill=(int(60 + 40 * t), int(40 + 60 * t), int(140 + 60 * t), 255))
    r = seeded("splash")
    for _ in range(60):
        p.star(r.uniform(0, w), r.uniform(0, h), r.uniform(2, 6), fill="#ffffffc0")


def room_adloading(p, w, h, e):
    for i in range(16):
        t = i / 15
        p.rect((0, h * i / 16, w, h * (i + 1) / 16 + 1), fill=(int(255 - 30 * t), int(190 + 40 * t), int(220 + 20 * t), 255))
    r = seeded("adbg")
    for _ in range(50):
        p.circle(r.uniform(0, w), r.uniform(0, h), r.uniform(6, 22), fill=alpha("#ffffff", int(r.uniform(40, 120))))


ROOMS = {k[5:]: v for k, v in dict(globals()).items() if k.startswith("room_")}


# ---------------------------------------------------------------- kinds

def label_band(p, w, h, label, frac=0.26):
    if not label:
        return
    bh = max(12, h * frac)
    p.text_fit((w * 0.04, h - bh - h * 0.01, w * 0.96, h - h * 0.02), label, max_px=bh * 0.9)


def kind_button(p, w, h, e):
    c = e.get("color", "#7fd1ff")
    r = min(w, h) * 0.22
    # "inset": room left free on the left, for a button that stands at the screen's edge
    x0 = 2 + e.get("inset", 0)
    p.rect((x0 + 1, 4, w - 1, h - 0.5), fill=alpha(OUT, 70), r=r)  # a soft shadow under it
    p.rect((x0, 2, w - 2, h - 2), fill=shade(c, 1.55), outline=OUT, width=max(2, w / 32), r=r)
    p.rect((x0 + 4, 6, w - 6, h * 0.45), fill=alpha("#ffffff", 90), r=r * 0.8)
    has_label = bool(e.get("label"))
    if has_label and w > h * 1.6:
        # a wide button: the picture on the left, the word large beside it
        ib = (h * 0.16, h * 0.16, h * 0.92, h * 0.84)
        ICONS[e["icon"]](p, ib, c, e)
        p.text_fit((h * 1.0, h * 0.14, w - h * 0.16, h * 0.86), e["label"], max_px=h * 0.5)
        return
    ib = (x0 + (w - x0) * 0.12, h * 0.1, w - (w - x0) * 0.14, h * (0.56 if has_label else 0.88))
    ICONS[e["icon"]](p, ib, c, e)
    if has_label:
        # the word sits inside the outline, clear of the button's edge, big enough to read
        edge = 2 + max(2, w / 32) + 1.5
        p.text_fit((x0 + edge - 2, h * 0.56, w - edge, h - edge), e["label"], max_px=max(h * 0.3, 22))


# things that stand on a floor or a table get a soft shadow under them (faint
# enough that the checks of what is drawn do not count it)
GROUNDED = {"tin", "glass", "bin", "binfront", "cake", "plant", "flowerpot", "tub", "cementbag", "chair"}


def kind_item(p, w, h, e):
    c = e.get("color", "#ffb400")
    has_label = bool(e.get("label"))
    at = e.get("labelat")  # [u, v]: the word goes on the picture there instead of below it
    ib = (w * 0.02, h * 0.02, w * 0.98, h * (0.8 if has_label and not at else 0.98))
    if e.get("iconbox"):
        u0, v0, u1, v1 = e["iconbox"]
        ib = (w * u0, h * v0, w * u1, h * v1)
    if e.get("icon") in GROUNDED and not e.get("iconbox"):
        x0, y0, x1, y1 = ib
        sh = Pen(w, h)
        sh.ellipse((x0 + (x1 - x0) * 0.08, y1 - (y1 - y0) * 0.1, x1 - (x1 - x0) * 0.08, min(h, y1 + (y1 - y0) * 0.02)),
                   fill=alpha(OUT, 34))
        sh.blur(max(1.0, (x1 - x0) / 40))
        p.img.alpha_composite(sh.img)
        p.d = ImageDraw.Draw(p.img)
    ICONS[e["icon"]](p, ib, c, e)
    if has_label and at:
        bh = h * e.get("labelsize", 0.2)
        # on the pictogram: within its box when the entry gives one
        lx0, lx1 = (ib[0] + (ib[2] - ib[0]) * 0.08, ib[2] - (ib[2] - ib[0]) * 0.08) if e.get("iconbox") else (w * 0.1, w * 0.9)
        p.text_fit((lx0, h * at[1] - bh / 2, lx1, h * at[1] + bh / 2), e["label"], max_px=bh)
    elif has_label:
        label_band(p, w, h, e["label"], e.get("labelsize", 0.2))


def kind_outline(p, w, h, e):
    """A dashed outline of an item: where it is to be put."""
    e2 = dict(e)
    e2["dashed"] = True
    c = e.get("color", "#ffffff")
    e2["dash"] = c
    if e["icon"] == "chandelier_part":
        ICONS["chandelier_part"](p, (2, 2, w - 2, h - 2), c, e2)
    else:
        lw = max(2, min(w, h) / 30)
        pts = [(4, 4), (w - 4, 4), (w - 4, h - 4), (4, h - 4)]
        p.poly(pts, fill="#ffffff30")
        p.dashed(pts, c, lw, dash=lw * 4, gap=lw * 3)
    if e.get("label"):
        p.text((w / 2, h / 2), e["label"], min(w, h) * 0.3, fill="#ffffffd0", stroke="#3a6bb0")


def kind_ring(p, w, h, e):
    c = e.get("color", "#ffd84a")
    lw = min(w, h) * 0.075
    p.ellipse((lw, lw, w - lw, h - lw), outline=shade(c, 0.6), width=lw * 1.8)
    p.ellipse((lw, lw, w - lw, h - lw), outline=c, width=lw)
    # marks that show the ring turning
    for i, a in enumerate((-90, 30, 150)):
        rad = math.radians(a)
        cx, cy = w / 2 + math.cos(rad) * (w / 2 - lw), h / 2 + math.sin(rad) * (h / 2 - lw)
        p.star(cx, cy, lw * 1.6, fill="#ffffff" if i == 0 else shade(c, 1.4), outline=OUT, width=1)


def kind_dirt(p, w, h, e):
    """An irregular smudge; soft edges so that fading it looks like cleaning."""
    c = e.get("color", "#8a6a4a")
    r = seeded("dirt", e["name"])
    layer = Pen(w, h)
    blobs = e.get("blobs", 9)
    for _ in range(blobs):
        cx, cy = r.uniform(0.3, 0.7) * w, r.uniform(0.3, 0.7) * h
        rx, ry = r.uniform(0.15, 0.3) * w, r.uniform(0.15, 0.3) * h
        layer.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=alpha(c, 215))
    for _ in range(e.get("specks", 14)):
        cx, cy = r.uniform(0.08, 0.92) * w, r.uniform(0.1, 0.9) * h
        s = r.uniform(0.015, 0.045) * min(w, h) + 1
        layer.circle(cx, cy, s, fill=alpha(shade(c, 0.7), 230))
    layer.blur(min(w, h) / 50)
    p.paste(layer)
    if e.get("shine"):
        for _ in range(3):
            cx, cy = r.uniform(0.3, 0.7) * w, r.uniform(0.3, 0.6) * h
            p.ellipse((cx - w * 0.08, cy - h * 0.05, cx + w * 0.04, cy + h * 0.02), fill="#ffffff70")


def kind_panel(p, w, h, e):
    c = e.get("color", "#ffffff")
    rr = min(w, h) * 0.12
    p.rect((3, 3, w - 3, h - 3), fill=shade(e.get("border", "#ff8ad8"), 1.0), outline=OUT, width=4, r=rr)
    p.rect((14, 14, w - 14, h - 14), fill=c, r=rr * 0.8)
    if e.get("label"):
        p.text_fit((w * 0.1, h * 0.04, w * 0.9, h * 0.2), e["label"], fill="#ffffff", max_px=h * 0.13)


def kind_text(p, w, h, e):
    p.text_fit((2, 2, w - 2, h - 2), e["label"], fill=e.get("color", "#ffd84a"), stroke=e.get("stroke", OUT))


def kind_fill(p, w, h, e):
    p.rect((0, 0, w, h), fill=e.get("color", "#000000"))


def kind_glow(p, w, h, e):
    c = e.get("color", "#ffffff")
    steps = 10
    for i in range(steps):
        t = i / steps
        rr = (w / 2) * (1 - t)
        p.circle(w / 2, h / 2, rr, fill=alpha(c, int(255 * (t ** 1.5) * 0.9 + 20)))


def kind_star(p, w, h, e):
    c = e.get("color", "#ffffff")
    p.star(w / 2, h / 2, w * 0.48, r2=w * 0.18, n=e.get("points", 4), fill=c)


def kind_frame(p, w, h, e):
    """A border with a transparent middle."""
    c = e.get("color", "#ffb400")
    t = e.get("thick", 30)
    rr = e.get("radius", 24)
    p.rect((2, 2, w - 2, h - 2), fill=c, outline=OUT, width=4, r=rr)
    inner = Pen(w, h)
    inner.rect((t, t, w - t, h - t), fill="#000000", r=max(4, rr - t / 2))
    # punch the middle out
    mask = inner.img.split()[3]
    base = p.img
    cleared = Image.new("RGBA", base.size, (0, 0, 0, 0))
    p.img = Image.composite(cleared, base, mask)
    p.d = ImageDraw.Draw(p.img)
    p.rect((t, t, w - t, h - t), outline=OUT, width=3, r=max(4, rr - t / 2))
    if e.get("dots", True):
        for i in range(int((w + h) / 60)):
            u = i / ((w + h) / 60)
            pos = u * 2 * (w + h)
            if pos < w:
                x, y = pos, t / 2
            elif pos < w + h:
                x, y = w - t / 2, pos - w
            elif pos < 2 * w + h:
                x, y = w - (pos - w - h), h - t / 2
            else:
                x, y = t / 2, h - (pos - 2 * w - h)
            p.star(x, y, t * 0.22, fill=e.get("color2", "#ffffff"))
    if e.get("label"):
        p.text((w / 2, t / 2 + 2), e["label"], t * 0.7, fill="#ffffff")


def kind_closeup(p, w, h, e):
    """A close-up that fills the screen: its content (drawn by `icon`) in
    areas.inside, a soft dimmed surround from the picture's edges up to
    areas.frame, and between the two a clear band where the frame picture
    lying under it shows."""
    areas = e["areas"]
    fx0, fy0, fx1, fy1 = areas["frame"]
    rr = e.get("radius", 30)
    p.rect((0, 0, w, h), fill=e.get("dim", "#2a1f3a99"))
    # the hole for the frame: its outline's outer pixels stay under the dim,
    # so that no light seam shows between the two
    hole = Pen(w, h)
    hole.rect((fx0 + 2, fy0 + 2, fx1 - 2, fy1 - 2), fill="#000000", r=rr)
    mask = hole.img.split()[3]
    p.img = Image.composite(Image.new("RGBA", p.img.size, (0, 0, 0, 0)), p.img, mask)
    p.d = ImageDraw.Draw(p.img)
    inside = Pen(w, h)
    ICONS[e["icon"]](inside, areas["inside"], e.get("color", "#ffffff"), e)
    p.paste(inside)


def kind_room(p, w, h, e):
    ROOMS[e["scene"]](p, w, h, e)


def kind_pattern(p, w, h, e):
    wallpaper(p, (0, 0, w, h), e.get("color", "#ffffff"), e.get("color2", "#dddddd"), e.get("pattern", "stripes"))
    if e.get("edge", True):
        p.rect((0, 0, w, h), outline=shade(e.get("color", "#ffffff"), 0.7), width=4)
    if e.get("label"):
        p.text_fit((w * 0.3, h * 0.02, w * 0.7, h * 0.1), e["label"], max_px=h * 0.07)


def kind_curtain(p, w, h, e):
    curtain_drawing(p, (0, 0, w, h), e.get("color", "#c94f7c"), e.get("color2", "#ffd84a"), e.get("pattern", "plain"),
                    e.get("drape", 0.24), e.get("tie", 0.55), e.get("hem"))


def kind_flowers(p, w, h, e):
    """Flowers that grow with the watering: stage 0 (buds) to 17 (in full bloom)."""
    st = e.get("stage", 0)
    t = st / 17.0
    cols = ["#ff5a7a", "#ffd84a", "#8a5cff", "#ff9f1a", "#3b8bff"]
    n = 3 + int(t * 4)
    for i in range(n):
        u = 0.5 + (i - (n - 1) / 2) * (0.8 / max(1, n))
        stem_top = 0.95 - (0.25 + 0.55 * t) * (0.8 + 0.2 * ((i * 37) % 5) / 4)
        x, y = u * w, stem_top * h
        p.line([(u * w, h * 0.98), (x, y)], fill="#3f9e48", width=max(2, w / 40))
        p.ellipse((x, y + h * 0.12, x + w * 0.08, y + h * 0.18), fill="#58d36b")
        rad = w * (0.03 + 0.07 * t)
        col = cols[i % len(cols)]
        if t < 0.15:
            p.ellipse((x - rad, y - rad * 1.4, x + rad, y + rad), fill="#58d36b", outline=OUT, width=1)
        else:
            for k in range(6):
                a = k * math.pi / 3
                p.circle(x + math.cos(a) * rad, y + math.sin(a) * rad, rad * 0.75, fill=col, outline=OUT, width=1)
            p.circle(x, y, rad * 0.6, fill="#ffd84a", outline=OUT, width=1)


def kind_thumb(p, w, h, e, render=None):
    # "as": values changed for the thumbnail only (a curtain's drapes drawn
    # wide, so that its colour and pattern show at thumbnail size).
    src = render(e["of"], e["as"]) if e.get("as") else render(e["of"])
    p.rect((1, 1, w - 1, h - 1), fill="#ffffff", outline=OUT, width=3, r=12)
    inner = src.copy()
    inner.thumbnail((int((w - 14) * SS), int((h - 14) * SS)), Image.LANCZOS)
    ox = int((w * SS - inner.width) / 2)
    oy = int((h * SS - inner.height) / 2)
    p.img.alpha_composite(inner if inner.mode == "RGBA" else inner.convert("RGBA"), (ox, oy))
    if e.get("label"):  # the number in a badge at the corner, big enough to read
        r = 15 if len(e["label"]) < 2 else 17
        p.ellipse((w - 17 - r, h - 32, w - 2, h - 2), fill=alpha(OUT, 200), outline="#ffffff", width=2)
        p.text((w - 2 - (r + 15) / 2, h - 17), e["label"], 22, fill="#ffffff", sw=1)


def kind_hand(p, w, h, e):
    """A pointing hand; the fingertip is at the bottom middle."""
    c = e.get("color", "#ffd2b0")
    lw = max(2, w / 28)
    P, B, bw, bh = box_map((0, 0, w, h))
    p.rect(B(0.38, 0.42, 0.62, 0.98), fill=c, outline=OUT, width=lw, r=w * 0.12)  # finger
    p.rect(B(0.12, 0.04, 0.88, 0.56), fill=c, outline=OUT, width=lw, r=w * 0.2)  # fist
    for u in (0.3, 0.5, 0.7):
        p.line([P(u, 0.12), P(u, 0.3)], fill=shade(c, 0.75), width=lw)
    p.rect(B(0.18, 0.0, 0.82, 0.08), fill="#3b8bff", outline=OUT, width=lw, r=w * 0.04)  # cuff
    p.ellipse(B(0.43, 0.86, 0.57, 0.95), fill="#ffffff80")


def kind_bar(p, w, h, e):
    c = e.get("color", "#58d36b")
    if e.get("frame"):
        p.rect((2, 2, w - 2, h - 2), outline=OUT, width=5, r=h / 2)
        p.rect((5, 5, w - 5, h - 5), outline="#ffffff", width=3, r=h / 2)
    else:
        p.rect((0, 0, w, h), fill=c, r=h / 2)
        for x in range(-int(h), int(w), int(h)):
            p.poly([(x, h), (x + h * 0.5, 0), (x + h, 0), (x + h * 0.5, h)], fill=shade(c, 1.25))
        p.rect((0, 0, w, h * 0.35), fill="#ffffff40", r=h / 4)


def kind_girl(p, w, h, e):
    """Parts of the girl character; each part fills its own picture."""
    part = e["part"]
    skin, hair, dress = e.get("skin", "#ffd9bf"), e.get("hair", "#8a4b2a"), e.get("color", "#ff6fae")
    P, B, bw, bh = box_map((0, 0, w, h))
    lw = max(2, min(w, h) / 40)
    if part == "body":
        # legs and shoes end well above the picture's foot: wherever a scene
        # puts her, her feet stay on the screen
        p.ellipse(B(0.16, 0.86, 0.84, 0.92), fill=alpha(OUT, 50))  # her shadow
        for u in (0.36, 0.64):
            p.rect(B(u - 0.07, 0.62, u + 0.07, 0.84), fill=skin, outline=OUT, width=lw, r=w * 0.04)
            p.ellipse(B(u - 0.12, 0.8, u + 0.1, 0.9), fill="#e8323c", outline=OUT, width=lw)
            p.ellipse(B(u - 0.07, 0.815, u - 0.01, 0.845), fill="#ff9a9a")  # shine on the shoe
        p.poly([P(0.34, 0.02), P(0.66, 0.02), P(0.98, 0.7), P(0.02, 0.7)], fill=dress, outline=OUT, width=lw)
        # soft shading down one side of the dress, light down the other
        p.poly([P(0.6, 0.05), P(0.66, 0.03), P(0.96, 0.68), P(0.8, 0.68)], fill=alpha(shade(dress, 0.7), 120))
        p.poly([P(0.36, 0.05), P(0.42, 0.05), P(0.2, 0.66), P(0.1, 0.66)], fill=alpha("#ffffff", 70))
        p.rect(B(0.3, 0.22, 0.7, 0.3), fill="#ffffff", r=h * 0.02)
        for u in (0.3, 0.5, 0.7):
            p.star(*P(u, 0.52), w * 0.05, fill="#ffffff")
        p.rect(B(0.42, 0.0, 0.58, 0.06), fill=skin)  # neck
        p.ellipse(B(0.06, 0.08, 0.22, 0.45), fill=skin, outline=OUT, width=lw)  # the still arm
    elif part == "arm":
        p.rect(B(0.2, 0.0, 0.8, 0.8), fill=dress, outline=OUT, width=lw, r=w * 0.3)
        p.circle(*P(0.5, 0.86), w * 0.36, fill=skin, outline=OUT, width=lw)
    elif part == "hair":
        p.ellipse(B(0.04, 0.0, 0.96, 0.88), fill=hair, outline=OUT, width=lw)
        for u in (0.06, 0.94):  # pigtails
            p.circle(*P(u, 0.62), w * 0.1, fill=hair, outline=OUT, width=lw)
            p.circle(*P(u, 0.5), w * 0.05, fill="#ff6fae")
    elif part == "head":
        p.ellipse(B(0.06, 0.08, 0.94, 0.98), fill=skin, outline=OUT, width=lw)
        p.poly([P(0.1, 0.42), P(0.2, 0.1), P(0.5, 0.02), P(0.8, 0.1), P(0.9, 0.42), P(0.7, 0.26), P(0.45, 0.32), P(0.25, 0.24)],
               fill=hair, outline=OUT, width=lw)
        p.circle(*P(0.22, 0.7), w * 0.07, fill="#ff9fb8")
        p.circle(*P(0.78, 0.7), w * 0.07, fill="#ff9fb8")
        p.arc(B(0.46, 0.56, 0.54, 0.64), 20, 160, fill=shade(skin, 0.7), width=max(1.5, lw * 0.7))  # a little nose
        p.ellipse(B(0.2, 0.5, 0.36, 0.62), fill=alpha("#ffffff", 40))  # light on her cheek
        p.star(*P(0.78, 0.14), w * 0.09, fill="#ffd84a", outline=OUT, width=1)
    elif part == "eyes":
        for u in (0.26, 0.74):
            p.ellipse(B(u - 0.22, 0.05, u + 0.22, 0.95), fill="#ffffff", outline=OUT, width=lw)
    elif part == "lens":
        for u in (0.21, 0.79):
            p.circle(*P(u, 0.5), h * 0.45, fill="#5a3a2a")  # warm brown eyes
            p.circle(*P(u, 0.52), h * 0.28, fill="#2a1a1a")
            p.circle(*P(u - 0.04, 0.36), h * 0.14, fill="#ffffff")  # two sparkles
            p.circle(*P(u + 0.04, 0.66), h * 0.07, fill="#ffffff")
    elif part == "lids":
        for u in (0.26, 0.74):
            p.ellipse(B(u - 0.23, 0.0, u + 0.23, 1.0), fill=skin, outline=OUT, width=lw)
            p.line([P(u - 0.18, 0.55), P(u + 0.18, 0.55)], fill=OUT, width=lw)
    elif part == "mouth":
        # a closed, friendly smile at rest: a thin crescent that opens when
        # the lips animation stretches it while she talks
        top = [P(0.06 + 0.88 * k / 10, 0.3 + 0.16 * (1 - (2 * k / 10 - 1) ** 2)) for k in range(11)]
        bottom = [P(0.94 - 0.88 * k / 10, 0.3 + 0.42 * (1 - (2 * (1 - k / 10) - 1) ** 2)) for k in range(11)]
        p.poly(top + bottom, fill="#c2185b", outline=OUT, width=max(1.2, lw * 0.6))
        p.ellipse(B(0.36, 0.5, 0.64, 0.7), fill="#ff8fa3")


def kind_shapes(p, w, h, e):
    """Free drawing: a list of primitive shapes in picture pixels."""
    for s in e.get("shapes", []):
        t = s["t"]
        if t == "rect":
            p.rect(s["box"], fill=s.get("fill"), outline=s.get("outline"), width=s.get("width", 0), r=s.get("r", 0))
        elif t == "ellipse":
            p.ellipse(s["box"], fill=s.get("fill"), outline=s.get("outline"), width=s.get("width", 0))
        elif t == "poly":
            p.poly(s["pts"], fill=s.get("fill"), outline=s.get("outline"), width=s.get("width", 0))
        elif t == "line":
            p.line(s["pts"], s.get("fill", OUT), s.get("width", 2))
        elif t == "dashed":
            p.dashed(s["pts"], s.get("fill", "#ffffff"), s.get("width", 3), s.get("dash", 10), s.get("gap", 8),
                     s.get("closed", True))
        elif t == "text":
            p.text(s["xy"], s["text"], s.get("size", 20), fill=s.get("fill", "#ffffff"), stroke=s.get("stroke", OUT))
        elif t == "textfit":
            p.text_fit(s["box"], s["text"], fill=s.get("fill", "#ffffff"), stroke=s.get("stroke", OUT))
        elif t == "star":
            p.star(s["c"][0], s["c"][1], s["r"], s.get("r2"), s.get("n", 5), fill=s.get("fill", "#ffd84a"),
                   outline=s.get("outline"), width=s.get("width", 0))
        elif t == "icon":
            ICONS[s["icon"]](p, s["box"], s.get("color", "#ffb400"), s)
        elif t == "room":
            ROOMS[s["scene"]](p, w, h, s)
        elif t == "heart":
            p.heart(s["c"][0], s["c"][1], s["size"], fill=s.get("fill", "#ff5a7a"))
        else:
            raise ValueError("unknown shape " + t)


KINDS = {k[5:]: v for k, v in dict(globals()).items() if k.startswith("kind_")}


def render(entry, lookup=None):
    """Renders one texture entry (or a sheet frame) to a PIL image of its size."""
    return draw(entry, lookup).result()


def texts(entry, lookup=None):
    """The words drawn into a picture, each with the height of its letters in
    picture pixels (from the top of the tallest to the foot of the lowest)."""
    return draw(entry, lookup).texts


def draw(entry, lookup=None):
    w, h = entry["size"]
    p = Pen(w, h)
    kind = entry.get("kind", "item")
    if kind not in KINDS:
        raise ValueError("%s: unknown kind %s" % (entry.get("name"), kind))
    if kind == "thumb":
        kind_thumb(p, w, h, entry, render=lookup)
    else:
        KINDS[kind](p, w, h, entry)
    if entry.get("shapes") and kind != "shapes":
        kind_shapes(p, w, h, entry)
    return p
