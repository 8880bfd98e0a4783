#pragma once
// What a browser tab adds to the program's life, for the page's host
// (WebMain): the tab can be hidden at any moment and closed without a quit
// the program can count on, so the player record is written to the store
// as soon as it changes; a hidden tab pauses the game and its sound.

// Once the world exists and before the first frame.
void InstallPage();
// After every frame; now in seconds of the page's clock.
void AfterPageFrame(double now);
// Writes the store's folder to IndexedDB now (the page also does so when its
// files change and when it is hidden).
void SaveStoreToPage();

// window.parcelProbe() for the page's tests (PageProbe.cpp).
void InstallPageProbe();
