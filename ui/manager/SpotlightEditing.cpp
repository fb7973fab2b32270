/*
 * Keeps one spotlight editor constructor for later lookup; a new registration replaces the
 * previous one.
 */
#include "ui/manager/SpotlightEditing.h"

namespace {
SpotlightEditorConstructor g_constructSpotlightEditor = nullptr;
}

void RegisterSpotlightEditor(SpotlightEditorConstructor construct) {
  g_constructSpotlightEditor = construct;
}

// Null until a constructor is registered.
SpotlightEditorConstructor FindSpotlightEditorConstructor() { return g_constructSpotlightEditor; }
