// Injected into the page before its scripts: the detection global through which the page calls the
// shell, registers callbacks and receives replies.
(function () {
  "use strict";
  if (window.__ZELVORA_SHELL__) return;
  var pending = new Map();
  var callbacks = new Map();
  var nextCall = 1;
  var nextCallback = 1;

  function text(err) {
    if (typeof err === "string") return err;
    if (err && typeof err.message === "string") return err.message;
    return String(err);
  }

  // A lone surrogate would make the whole message unreadable for the shell, so it becomes U+FFFD.
  function wellFormed(s) {
    var out = "";
    var from = 0;
    for (var i = 0; i < s.length; i++) {
      var c = s.charCodeAt(i);
      if (c < 0xd800 || c > 0xdfff) continue;
      if (c <= 0xdbff && i + 1 < s.length) {
        var d = s.charCodeAt(i + 1);
        if (d >= 0xdc00 && d <= 0xdfff) {
          i++;
          continue;
        }
      }
      out += s.slice(from, i) + "\ufffd";
      from = i + 1;
    }
    return from === 0 ? s : out + s.slice(from);
  }

  function replacer(_key, value) {
    return typeof value === "string" ? wellFormed(value) : value;
  }

  // A long message goes in pieces, marked "<" the first, "+" the next and ">" the last: the shell
  // takes in one at a time on its window's thread, and a close request gets through between two.
  var PIECE = 128 * 1024;

  function post(message) {
    var port = window.webkit.messageHandlers.zelvora;
    if (message.length <= PIECE) {
      port.postMessage(message);
      return;
    }
    for (var from = 0; from < message.length; ) {
      var to = Math.min(from + PIECE, message.length);
      // Each piece is read as text by itself: a surrogate pair stays in one.
      var c = message.charCodeAt(to - 1);
      if (to < message.length && c >= 0xd800 && c <= 0xdbff) to--;
      port.postMessage((from === 0 ? "<" : to < message.length ? "+" : ">") + message.slice(from, to));
      from = to;
    }
  }

  function settle(id, ok, payload) {
    if (!pending.has(id)) return;
    if (!ok) {
      finish(id, false, payload);
      return;
    }
    var value;
    try {
      value = JSON.parse(payload);
    } catch (e) {
      finish(id, false, "malformed reply: " + text(e));
      return;
    }
    finish(id, true, value);
  }

  function finish(id, ok, value) {
    var p = pending.get(id);
    if (!p) return;
    pending.delete(id);
    if (ok) p.resolve(value);
    else p.reject(value);
  }

  // What the page set to read large replies with, off its thread: the pieces' bytes and the command
  // in, the reply's value out.
  var largeReader = null;

  function callback(id, payload) {
    var c = callbacks.get(id);
    if (!c) return;
    if (c.once) callbacks.delete(id);
    try {
      c.fn(JSON.parse(payload));
    } catch (e) {
      console.error("shell callback failed:", e);
    }
  }

  // Deliveries behind a reply that is still being read, in the order the shell made them.
  var waiting = [];

  function inOrder(run) {
    if (waiting.length) waiting.push({ run: run });
    else run();
  }

  var shell = {
    invoke: function (cmd, args) {
      return new Promise(function (resolve, reject) {
        var id = nextCall++;
        var message;
        try {
          message = JSON.stringify({ id: id, cmd: String(cmd), args: args === undefined ? {} : args }, replacer);
        } catch (e) {
          reject(text(e));
          return;
        }
        pending.set(id, { resolve: resolve, reject: reject, cmd: String(cmd) });
        try {
          post(message);
        } catch (e) {
          pending.delete(id);
          reject(text(e));
        }
      });
    },
    transformCallback: function (fn, once) {
      var id = nextCallback++;
      callbacks.set(id, { fn: fn, once: !!once });
      return id;
    },
    unregisterCallback: function (id) {
      callbacks.delete(id);
    },
    wellFormed: wellFormed,
    metadata: { currentWindow: { label: "main" }, currentWebview: { label: "main", windowLabel: "main" } },
    __settle: function (id, ok, payload) {
      inOrder(function () {
        settle(id, ok, payload);
      });
    },
    // A large reply is read from the program's own addresses, its pieces one after another; until
    // it is settled, what the shell delivers after it waits, so the page sees replies and callbacks
    // in the shell's order.
    __settleFrom: function (id, ok, addresses) {
      var entry = { run: null };
      waiting.push(entry);
      var ready = function (run) {
        entry.run = run;
        while (waiting.length && waiting[0].run) waiting.shift().run();
      };
      // An error's text is read as text.
      var reader = ok ? largeReader : null;
      var pieces = [];
      var lost = false;
      var readPiece = function (k) {
        if (k === addresses.length) {
          done();
          return;
        }
        var request = new XMLHttpRequest();
        request.onloadend = function () {
          // The pieces after a lost one are still read, so that the shell lets go of them.
          if (request.status !== 200) lost = true;
          else pieces.push(reader ? request.response : request.responseText);
          readPiece(k + 1);
        };
        request.open("GET", addresses[k]);
        if (reader) request.responseType = "arraybuffer";
        request.send();
      };
      var done = function () {
        if (lost) {
          ready(function () {
            finish(id, false, "the reply could not be read");
          });
          return;
        }
        if (!reader) {
          var payload = pieces.join("");
          ready(function () {
            settle(id, ok, payload);
          });
          return;
        }
        var reading;
        try {
          var call = pending.get(id);
          reading = Promise.resolve(reader(pieces, call ? call.cmd : ""));
        } catch (e) {
          reading = Promise.reject(e);
        }
        reading.then(
          function (value) {
            ready(function () {
              finish(id, true, value);
            });
          },
          function (e) {
            ready(function () {
              finish(id, false, "malformed reply: " + text(e));
            });
          },
        );
      };
      readPiece(0);
    },
    readLargeRepliesWith: function (read) {
      largeReader = typeof read === "function" ? read : null;
    },
    __callback: function (id, payload) {
      inOrder(function () {
        callback(id, payload);
      });
    },
  };
  Object.defineProperty(window, "__ZELVORA_SHELL__", { value: Object.freeze(shell), writable: false, configurable: false });
})();
