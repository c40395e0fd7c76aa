// Host script of the studio page, loaded before the studio itself. It fits
// the studio to the bulletin page that embeds it:
// - the toolbar shows only the object commands until the page asks for all
//   tools ("rasu-tools" messages from the parent window);
// - file, save and print commands (keys and toolbar buttons) never reach
//   the studio: they go to the page as "open", "save" or "print";
// - edits (typing, pasting, any pointer release) are reported as "changed".
// Messages go only to the parent window, with its origin as target, and
// only messages from that window and origin are read.
(function () {
  "use strict";
  var root = document.documentElement;
  root.setAttribute("data-rasu-tools", "simple");

  var embedded = window.parent !== window;
  var ancestors = window.location.ancestorOrigins;
  var hostOrigin = ancestors && ancestors.length > 0 ? ancestors[0] : window.location.origin;

  function report(action) {
    if (embedded) window.parent.postMessage({ type: "rasu-document", action: action }, hostOrigin);
  }

  var KEEP = ["table:create", "insert:image", "insert:shape", "format:object-properties"];
  var FILE_COMMAND = /^(file:(open|open-recent|new-doc|save.*|print.*))$/;

  function simplifyToolbar() {
    var groups = document.querySelectorAll("#icon-toolbar > .tb-group");
    for (var i = 0; i < groups.length; i++) {
      var group = groups[i];
      if (group.classList.contains("tb-mode-group")) continue;
      var buttons = group.querySelectorAll("[data-cmd]");
      var kept = 0;
      for (var j = 0; j < buttons.length; j++) {
        if (KEEP.indexOf(buttons[j].getAttribute("data-cmd")) >= 0) kept++;
        else buttons[j].classList.add("rasu-detail-tool");
      }
      if (kept === 0) group.classList.add("rasu-detail-tool");
    }
    var style = document.createElement("style");
    style.textContent =
      'html[data-rasu-tools="simple"] #menu-bar,' +
      'html[data-rasu-tools="simple"] .rasu-detail-tool,' +
      'html[data-rasu-tools="simple"] .tb-sep { display: none !important; }' +
      'html[data-rasu-tools="simple"] #icon-toolbar { min-height: 0 !important; padding: 4px 12px !important; }' +
      'html[data-rasu-tools="simple"] .tb-btn { height: auto !important; min-height: 32px !important; }' +
      'html[data-rasu-tools="simple"] .tb-label br { display: none !important; }';
    document.head.appendChild(style);
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", simplifyToolbar);
  else simplifyToolbar();

  window.addEventListener("message", function (event) {
    if (event.source !== window.parent || event.origin !== hostOrigin) return;
    var data = event.data;
    if (!data || data.type !== "rasu-tools") return;
    root.setAttribute("data-rasu-tools", data.expanded === true ? "expanded" : "simple");
    window.dispatchEvent(new Event("resize"));
  });

  function swallow(event) {
    event.preventDefault();
    event.stopImmediatePropagation();
    event.stopPropagation();
  }

  window.addEventListener(
    "keydown",
    function (event) {
      if (!(event.ctrlKey || event.metaKey)) return;
      var key = (event.key || "").toLowerCase();
      var action = key === "s" ? "save" : key === "o" ? "open" : key === "p" ? "print" : null;
      if (!action) return;
      swallow(event);
      report(action);
    },
    true,
  );

  window.addEventListener(
    "click",
    function (event) {
      var target = event.target instanceof Element ? event.target.closest("[data-cmd]") : null;
      var command = target ? target.getAttribute("data-cmd") : null;
      if (!command || !FILE_COMMAND.test(command)) return;
      swallow(event);
      report(command.indexOf("file:print") === 0 ? "print" : command.indexOf("file:save") === 0 ? "save" : "open");
    },
    true,
  );

  function changed() {
    report("changed");
  }
  ["input", "paste", "cut", "drop", "pointerup"].forEach(function (type) {
    window.addEventListener(type, changed, true);
  });
  window.addEventListener(
    "keydown",
    function (event) {
      if (event.ctrlKey || event.metaKey) return;
      var key = event.key || "";
      if (key.length === 1 || key === "Backspace" || key === "Delete" || key === "Enter") changed();
    },
    true,
  );
})();
