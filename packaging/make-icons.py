#!/usr/bin/python3
"""Draws the application icon from the content pack's pictures (the hall's
chandelier on the main menu's sky with a few stars) and writes it into
packaging/icons/hicolor/NxN/apps/ at the usual sizes. The PNGs are committed;
run this again (python3-pil) after the pictures change."""
from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
OUT = ROOT / "packaging" / "icons" / "hicolor"
NAME = "com.zentrova.Lustrafel.png"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
CANVAS = 1024


def tile() -> Image.Image:
    """The rounded tile: the main menu's sky, stretched over the square."""
    sky = Image.open(ASSETS / "scenes/mainMenu/bg.png").convert("RGBA").crop((40, 0, 200, 160))
    sky = sky.resize((CANVAS, CANVAS), Image.LANCZOS)
    mask = Image.new("L", (CANVAS, CANVAS), 0)
    margin = CANVAS // 16
    ImageDraw.Draw(mask).rounded_rectangle(
        (margin, margin, CANVAS - margin, CANVAS - margin), radius=CANVAS // 5, fill=255)
    out = Image.new("RGBA", (CANVAS, CANVAS), (0, 0, 0, 0))
    out.paste(sky, (0, 0), mask)
    return out


def paste_scaled(base: Image.Image, picture: str, width: int, centre: tuple) -> None:
    image = Image.open(ASSETS / picture).convert("RGBA")
    height = round(image.height * width / image.width)
    image = image.resize((width, height), Image.LANCZOS)
    base.alpha_composite(image, (centre[0] - width // 2, centre[1] - height // 2))


def main() -> None:
    icon = tile()
    paste_scaled(icon, "misc/particles/star.png", 150, (250, 260))
    paste_scaled(icon, "misc/particles/star.png", 110, (790, 300))
    paste_scaled(icon, "misc/hall/fanoos.png", 760, (512, 560))
    for size in SIZES:
        folder = OUT / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        icon.resize((size, size), Image.LANCZOS).save(folder / NAME, optimize=True)


if __name__ == "__main__":
    main()
