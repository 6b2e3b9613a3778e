// Runs inside the game's module before it starts.

// SDL's web audio hands its audio context to this helper, which this emscripten does not
// provide. Browsers start audio contexts suspended until the page is touched, so the context
// is resumed on the first key, mouse or touch event.
var autoResumeAudioContext = function (context) {
  if (!context || context.state !== "suspended") return;
  const resume = function () {
    context.resume();
    ["keydown", "mousedown", "touchstart", "touchend"].forEach(function (name) {
      document.removeEventListener(name, resume, true);
    });
  };
  ["keydown", "mousedown", "touchstart", "touchend"].forEach(function (name) {
    document.addEventListener(name, resume, true);
  });
};

// The page's environment for the game (the leaderboard's address of a board= link), read by the
// game through getenv as on the desktop.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  Object.assign(ENV, Module["orvantaEnvironment"] || {});
});
