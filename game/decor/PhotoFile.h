#pragma once
// The photo file: written into the engine's writable folder by the
// decoration's camera and by the photo scene's save, shown by the photo scene
// and copied into the gallery by the platform side.
namespace PhotoFile {
inline constexpr char name[] = "GalleryImageName.png";
}
