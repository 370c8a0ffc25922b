#pragma once
// Registers the factory of every scene class that exists with the scene
// order. Calling it again changes nothing.
void registerGameScenes();
