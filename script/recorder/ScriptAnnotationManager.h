#pragma once

// Plays the audio annotations a script carries. No annotation plays yet, so
// there is nothing to stop.
class CScriptAnnotationManager {
 public:
  void Stop() {}
};
