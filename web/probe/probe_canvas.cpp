// Probe for the canvas way: a narrow back end of our own draws a few
// textured quads a frame through the browser's 2D canvas, plays one sound
// through WebAudio and shows one text drawn by the canvas.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <vector>

EM_JS(void, probe_init, (), {
    const canvas = Module.canvas;
    canvas.width = 960;
    canvas.height = 640;
    Module.ctx = canvas.getContext("2d");
    Module.images = [];
});
// Hands the bytes of a PNG to the browser's decoder; the picture can be drawn
// once it is decoded.
EM_JS(int, probe_load_picture, (const char* path), {
    const bytes = FS.readFile(UTF8ToString(path));
    const id = Module.images.length;
    Module.images.push(null);
    createImageBitmap(new Blob([bytes], {type: "image/png"})).then((bitmap) => { Module.images[id] = bitmap; });
    return id;
});
EM_JS(void, probe_play, (const char* path), {
    const bytes = FS.readFile(UTF8ToString(path));
    const audio = new (window.AudioContext || window.webkitAudioContext)();
    audio.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).then((buffer) => {
        const source = audio.createBufferSource();
        source.buffer = buffer;
        source.connect(audio.destination);
        source.start();
        console.log("probe sound=decoded");
    }, (e) => console.log("probe sound=failed " + e));
});
EM_JS(void, probe_clear, (), {
    const c = Module.ctx;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.fillStyle = "#000";
    c.fillRect(0, 0, 960, 640);
});
// One textured quad: the picture under the affine transform a..f.
EM_JS(void, probe_quad, (int id, float a, float b, float c_, float d, float e, float f, float w, float h), {
    const image = Module.images[id];
    if (!image) return;
    const c = Module.ctx;
    c.setTransform(a, b, c_, d, e, f);
    c.drawImage(image, 0, 0, w, h);
});
EM_JS(void, probe_text, (const char* text), {
    const c = Module.ctx;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.font = "32px sans-serif";
    c.fillStyle = "#fff";
    c.textBaseline = "top";
    c.fillText(UTF8ToString(text), 20, 20);
});

namespace {
int picture = 0;
int frame = 0;
double busy = 0;

void step() {
    const double t0 = emscripten_get_now();
    probe_clear();
    for (int i = 0; i < 40; ++i) {
        const double a = frame * 0.02 + i;
        const double r = ((frame + i * 9) % 360) * M_PI / 180;
        const float cx = float(480 + 300 * std::cos(a)), cy = float(320 + 200 * std::sin(a));
        const float co = float(std::cos(r)), si = float(std::sin(r));
        probe_quad(picture, co, si, -si, co, cx - 48 * co + 48 * si, cy - 48 * si - 48 * co, 96, 96);
    }
    probe_text("Hello from the probe");
    busy += emscripten_get_now() - t0;
    if (++frame % 300 == 0) {
        std::printf("probe frames=%d cpu_ms_per_frame=%.3f\n", frame, busy / 300);
        busy = 0;
    }
}
} // namespace

int main() {
    probe_init();
    std::printf("probe renderer=canvas2d\n");
    picture = probe_load_picture("probe/picture.png");
    probe_play("probe/sound.mp3");
    std::printf("probe first-frame-at=%.1f\n", emscripten_get_now());
    emscripten_set_main_loop(step, 0, 0);
}
