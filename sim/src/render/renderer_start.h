#pragma once
// The renderer's start, spread over its first frames, which begin once the
// simulation's first state is out: until the whole field can be drawn the canvas
// shows only the sky's colour, never a scene half built. Meanwhile the programs are compiled and the scene's meshes and
// images put on the GPU a share per frame, and the field is drawn in the frame
// in which the programs are taken linked, when nothing is left to upload.

// What the renderer does in one frame of its start, in this order. A frame that
// does not draw shows the sky's colour.
struct StartStep {
  bool compile = false;  // hand the programs to the driver
  bool upload = false;   // put the next share of meshes and images on the GPU
  bool link = false;     // take the linked programs
  bool draw = false;     // draw the whole field, in this frame and every one after
};

class RendererStart {
 public:
  // Frame time that a driver compiling in the foreground waits before it is
  // handed the programs. Its compile holds the frame it happens in, and the
  // simulation's first state goes out after 0.05 s of frame time, so this gives
  // that state, and the page's frame that answers it, their turn first.
  static constexpr double kQuietStart = 0.1;

  // elapsed: seconds of frame time since the start. parallel: the driver
  // compiles in the background (KHR_parallel_shader_compile). programs_done()
  // is asked only of such a driver, and only while it compiles.
  template <class ProgramsDone, class UploadsLeft>
  StartStep next(double elapsed, bool parallel, ProgramsDone&& programs_done, UploadsLeft&& uploads_left) {
    StartStep step;
    if (stage_ == Stage::kDrawing) {
      step.draw = true;
      return step;
    }
    const bool first_frame = frames_++ == 0;
    if (stage_ == Stage::kWaiting && (parallel || elapsed >= kQuietStart)) {
      stage_ = Stage::kCompiling;
      step.compile = true;
    } else if (stage_ == Stage::kCompiling && (!parallel || programs_done())) {
      stage_ = Stage::kLinked;
      step.link = true;
    }
    // The first frame makes the renderer and hands over the programs; the GPU's
    // share waits a frame.
    if (first_frame) return step;
    if (uploads_left()) {
      step.upload = true;
    } else if (stage_ == Stage::kLinked) {
      stage_ = Stage::kDrawing;
      step.draw = true;
    }
    return step;
  }

 private:
  enum class Stage { kWaiting, kCompiling, kLinked, kDrawing };
  Stage stage_ = Stage::kWaiting;
  int frames_ = 0;
};
