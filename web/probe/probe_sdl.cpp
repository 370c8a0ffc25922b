// Probe for the SDL2 way: the SDL family built for the browser draws a few
// textured quads a frame, plays one sound and shows one text.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>

namespace {
SDL_Renderer* renderer = nullptr;
SDL_Texture* picture = nullptr;
SDL_Texture* text = nullptr;
int textW = 0, textH = 0;
int frame = 0;
// Milliseconds spent in step since the last report, set back to zero every 300 frames.
double busy = 0;

void step() {
    const double t0 = emscripten_get_now();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < 40; ++i) {
        // Each quad sits one radian further round an ellipse centred on 480, 320, and the whole
        // ring advances 0.02 radians a frame.
        const double a = frame * 0.02 + i;
        // Subtracting 48, half of 96, centres the quad on its point: with frame 0 and i 0 the
        // centre is 780, 320 and the corner 732, 272.
        SDL_Rect dst{int(480 + 300 * std::cos(a)) - 48, int(320 + 200 * std::sin(a)) - 48, 96, 96};
        SDL_RenderCopyEx(renderer, picture, nullptr, &dst, (frame + i * 9) % 360, nullptr, SDL_FLIP_NONE);
    }
    SDL_Rect td{20, 20, textW, textH};
    SDL_RenderCopy(renderer, text, nullptr, &td);
    SDL_RenderPresent(renderer);
    busy += emscripten_get_now() - t0;
    if (++frame % 300 == 0) {
        std::printf("probe frames=%d cpu_ms_per_frame=%.3f\n", frame, busy / 300);
        busy = 0;
    }
}
} // namespace

int main() {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 960, 640, 0);
    renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::printf("probe renderer=%s\n", info.name);
    SDL_Surface* png = IMG_Load("probe/picture.png");
    picture = SDL_CreateTextureFromSurface(renderer, png);
    SDL_FreeSurface(png);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont("probe/font.ttf", 32);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, "Hello from the probe", SDL_Color{255, 255, 255, 255});
    text = SDL_CreateTextureFromSurface(renderer, rendered);
    // The size must be read before the surface is freed; step needs it to draw the text unscaled.
    textW = rendered->w;
    textH = rendered->h;
    SDL_FreeSurface(rendered);
    Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    Mix_Chunk* sound = Mix_LoadWAV("probe/sound.mp3");
    std::printf("probe sound=%s\n", sound ? "loaded" : Mix_GetError());
    if (sound) Mix_PlayChannel(-1, sound, 0);
    std::printf("probe first-frame-at=%.1f\n", emscripten_get_now());
    // The first 0 lets the browser's animation frames drive step; the second lets this call
    // return, so main ends while the loop goes on and step can use only globals.
    emscripten_set_main_loop(step, 0, 0);
}
