// The fieldbox page: draws the program's PC screen from the cells it is
// sent, plays its speaker, and sends back the keys, the lock states, the
// mouse and pasted text. The messages are described in
// src/web/protocol.hpp. Nothing is fetched from anywhere
// but the program that served the page.
'use strict';
(() => {
  const canvas = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const shotButton = document.getElementById('shot');
  const context = canvas.getContext('2d', { alpha: false });
  const socketUrl = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host +
    location.pathname.replace(/[^/]*$/, '') + 'socket';

  const TO_PAGE = { hello: 1, geometry: 2, cells: 3, pointer: 4, sound: 5, screenshot: 6, role: 7, ended: 8, taken: 9 };
  const FROM_PAGE = { key: 1, locks: 2, mouse: 3, paste: 4, screenshot: 5 };
  const MAX_PASTE = 4096;
  // Input messages sent and not yet taken by the program, at most; the rest
  // wait here, in order, until it has taken some.
  const INPUT_WINDOW = 64;
  // The most a paste may leave waiting here, in bytes of UTF-8.
  const MOST_WAITING = 16 * 1024 * 1024;
  const MAX_KEY_TEXT = 32;
  const SOUND_LATENCY = 0.08; // seconds between an event's arrival and its sound, at most
  const GRAPHICS_WIDTH = 640;
  const GRAPHICS_HEIGHT = 400;
  // The adapter's blink, kept here: the cursor shows in the first half of
  // each 16 frames, blinking text in the first half of each 32.
  const FRAMES_PER_SECOND = 70.086;
  const CURSOR_FRAMES = 8;
  const TEXT_FRAMES = 16;

  const screen = {
    glyphWidth: 9, glyphHeight: 16, underline: 13, palette: new Uint32Array(16), clock: 1193181,
    glyphs: null, columns: 0, rows: 0, dotWidth: 1, text: true, width: 0, height: 0,
    image: null, pixels: null, characters: null, colours: null, flags: null, firsts: null, lasts: null,
    blinking: new Set(), cursorOn: true, textOn: true,
  };
  const page = {
    socket: null, role: 0, ended: false, tries: 0, frames: 0, locks: -1, lastShot: null, shots: 0, sounds: 0,
    pasting: false,
  };
  const encoder = new TextEncoder();
  const input = { queue: [], bytes: 0, sent: 0, taken: 0 };

  function say(text) { statusLine.textContent = text; }

  // --- the screen -------------------------------------------------------

  async function hello(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    page.role = bytes[2];
    restartInput(page.role);
    screen.glyphWidth = bytes[3];
    screen.glyphHeight = bytes[4];
    screen.underline = bytes[5];
    for (let i = 0; i < 16; i++) {
      const r = bytes[6 + 3 * i], g = bytes[7 + 3 * i], b = bytes[8 + 3 * i];
      screen.palette[i] = (0xff000000 | (b << 16) | (g << 8) | r) >>> 0; // ImageData is R, G, B, A in memory
    }
    screen.clock = view.getUint32(54, true);
    const bitmap = await createImageBitmap(new Blob([bytes.subarray(58)], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const scratch = document.createElement('canvas');
    scratch.width = bitmap.width;
    scratch.height = bitmap.height;
    const scratchContext = scratch.getContext('2d');
    scratchContext.drawImage(bitmap, 0, 0);
    const atlas = scratchContext.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const w = screen.glyphWidth, h = screen.glyphHeight, across = bitmap.width / w;
    screen.glyphs = new Uint8Array(256 * h * w);
    for (let c = 0; c < 256; c++) {
      const left = (c % across) * w, top = Math.floor(c / across) * h;
      for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) {
          screen.glyphs[(c * h + y) * w + x] = atlas[((top + y) * bitmap.width + left + x) * 4] > 127 ? 1 : 0;
        }
      }
    }
    showRole();
    sendWaiting();
  }

  function geometry(bytes) {
    screen.columns = bytes[1];
    screen.rows = bytes[2];
    screen.dotWidth = bytes[3];
    screen.text = bytes[4] === 1;
    screen.width = screen.text ? screen.columns * screen.glyphWidth * screen.dotWidth : GRAPHICS_WIDTH;
    screen.height = screen.text ? screen.rows * screen.glyphHeight : GRAPHICS_HEIGHT;
    canvas.width = screen.width;
    canvas.height = screen.height;
    screen.image = context.createImageData(screen.width, screen.height);
    screen.pixels = new Uint32Array(screen.image.data.buffer);
    screen.pixels.fill(screen.palette[0]);
    const count = screen.columns * screen.rows;
    screen.characters = new Uint8Array(count);
    screen.colours = new Uint8Array(count);
    screen.flags = new Uint8Array(count);
    screen.firsts = new Uint8Array(count);
    screen.lasts = new Uint8Array(count);
    screen.blinking.clear();
    context.putImageData(screen.image, 0, 0);
    fit();
  }

  // One cell as the renderer draws it: the glyph's dots in the foreground,
  // its underline and cursor lines solid across the cell; the cursor and
  // blinking text as the blink stands now.
  function drawCell(index, character, colours, flags, first, last) {
    const w = screen.glyphWidth, h = screen.glyphHeight, dot = screen.dotWidth;
    const left = (index % screen.columns) * w * dot, top = Math.floor(index / screen.columns) * h;
    const hidden = (flags & 4) !== 0 && !screen.textOn;
    const background = screen.palette[colours >> 4];
    const foreground = hidden ? background : screen.palette[colours & 15];
    const cursorColour = screen.palette[flags >> 4];
    const cursor = (flags & 2) !== 0 && screen.cursorOn;
    const glyph = character * h * w;
    for (let y = 0; y < h; y++) {
      const cursorLine = cursor && y >= first && y <= last;
      const solid = cursorLine || ((flags & 1) !== 0 && !hidden && y === screen.underline);
      const colour = cursorLine ? cursorColour : foreground;
      let at = (top + y) * screen.width + left;
      for (let x = 0; x < w; x++) {
        const pixel = solid || screen.glyphs[glyph + y * w + x] ? colour : background;
        for (let d = 0; d < dot; d++) screen.pixels[at++] = pixel;
      }
    }
  }

  function cells(bytes) {
    if (!screen.pixels || !screen.glyphs) return;
    const count = screen.columns * screen.rows;
    let at = 1, firstCell = count, lastCell = -1;
    while (at + 3 <= bytes.length) {
      let index = bytes[at] | (bytes[at + 1] << 8);
      let run = bytes[at + 2];
      at += 3;
      for (; run > 0 && at + 3 <= bytes.length && index < count; run--, index++) {
        const character = bytes[at], colours = bytes[at + 1], flags = bytes[at + 2];
        at += 3;
        let first = 0, last = 0;
        if (flags & 2) { first = bytes[at]; last = bytes[at + 1]; at += 2; }
        screen.characters[index] = character;
        screen.colours[index] = colours;
        screen.flags[index] = flags;
        screen.firsts[index] = first;
        screen.lasts[index] = last;
        if (flags & 6) screen.blinking.add(index); else screen.blinking.delete(index);
        drawCell(index, character, colours, flags, first, last);
        firstCell = Math.min(firstCell, index);
        lastCell = Math.max(lastCell, index);
      }
    }
    if (lastCell < 0) return;
    const h = screen.glyphHeight, cellWidth = screen.glyphWidth * screen.dotWidth;
    const top = Math.floor(firstCell / screen.columns), bottom = Math.floor(lastCell / screen.columns);
    const left = top === bottom ? (firstCell % screen.columns) * cellWidth : 0;
    const right = top === bottom ? (lastCell % screen.columns + 1) * cellWidth : screen.width;
    context.putImageData(screen.image, 0, 0, left, top * h, right - left, (bottom - top + 1) * h);
    page.frames++;
  }

  // The blink moves on: the cells that blink are drawn again.
  function blink() {
    const frame = Math.floor(performance.now() / 1000 * FRAMES_PER_SECOND);
    const cursorOn = Math.floor(frame / CURSOR_FRAMES) % 2 === 0;
    const textOn = Math.floor(frame / TEXT_FRAMES) % 2 === 0;
    if (screen.pixels && screen.glyphs && (cursorOn !== screen.cursorOn || textOn !== screen.textOn)) {
      screen.cursorOn = cursorOn;
      screen.textOn = textOn;
      let top = screen.rows, bottom = -1;
      for (const i of screen.blinking) {
        drawCell(i, screen.characters[i], screen.colours[i], screen.flags[i], screen.firsts[i], screen.lasts[i]);
        top = Math.min(top, Math.floor(i / screen.columns));
        bottom = Math.max(bottom, Math.floor(i / screen.columns));
      }
      if (bottom >= 0) {
        const h = screen.glyphHeight;
        context.putImageData(screen.image, 0, 0, 0, top * h, screen.width, (bottom - top + 1) * h);
      }
    }
    const next = (Math.floor(frame / CURSOR_FRAMES) + 1) * CURSOR_FRAMES / FRAMES_PER_SECOND * 1000;
    setTimeout(blink, Math.max(1, next - performance.now()));
  }

  // The largest whole multiple of the screen's pixels that fits the window;
  // a window smaller than the screen shows it smaller, in proportion.
  function fit() {
    if (!screen.width) return;
    const ratio = window.devicePixelRatio || 1;
    const room = Math.max(1, window.innerHeight - document.getElementById('bar').offsetHeight - 8);
    const across = window.innerWidth * ratio / screen.width, down = room * ratio / screen.height;
    const scale = Math.min(across, down) >= 1 ? Math.floor(Math.min(across, down)) : Math.min(across, down);
    canvas.style.width = (screen.width * scale / ratio) + 'px';
    canvas.style.height = (screen.height * scale / ratio) + 'px';
  }

  function showRole() {
    say(page.role === 1 ? 'In control: keys, the mouse and paste go to the program.'
      : 'Watching: another page has the keyboard; this one only shows the screen.');
  }

  // --- the speaker ----------------------------------------------------

  const sound = { context: null, tone: null, toneGain: null, level: null, offset: null };

  function startSound() {
    if (!sound.context) {
      try {
        const audio = new AudioContext();
        const master = audio.createGain();
        master.gain.value = 0.2;
        // A cone does not hold a position: steady levels fade as they would.
        const highPass = audio.createBiquadFilter();
        highPass.type = 'highpass';
        highPass.frequency.value = 10;
        highPass.connect(master).connect(audio.destination);
        sound.tone = audio.createOscillator();
        sound.tone.type = 'square';
        sound.toneGain = audio.createGain();
        sound.toneGain.gain.value = 0;
        sound.tone.connect(sound.toneGain).connect(highPass);
        sound.level = audio.createConstantSource();
        sound.level.offset.value = 0;
        sound.level.connect(highPass);
        sound.tone.start();
        sound.level.start();
        sound.context = audio;
      } catch (error) {
        return;
      }
    }
    if (sound.context.state === 'suspended') sound.context.resume();
  }

  function speaker(bytes) {
    const audio = sound.context;
    if (!audio || audio.state !== 'running') return;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const count = bytes[2];
    let micros = Number(view.getBigUint64(3, true));
    if ((bytes[1] & 1) !== 0 || sound.offset === null) sound.offset = audio.currentTime + SOUND_LATENCY - micros / 1e6;
    for (let i = 0, at = 11; i < count && at + 9 <= bytes.length; i++, at += 9) {
      micros += view.getUint32(at, true);
      const output = bytes[at + 4], divisor = view.getUint32(at + 5, true);
      let when = sound.offset + micros / 1e6;
      if (when < audio.currentTime) {
        // Late: the rest of the sound keeps its pace from now.
        sound.offset += audio.currentTime + 0.01 - when;
        when = audio.currentTime + 0.01;
      }
      page.sounds++;
      const frequency = divisor > 0 ? screen.clock / divisor : 0;
      if (output === 2 || output === 3) sound.tone.frequency.setValueAtTime(Math.min(frequency, 22000), when);
      if (output === 3) continue;
      sound.toneGain.gain.setValueAtTime(output === 2 ? 0.5 : 0, when);
      sound.level.offset.setValueAtTime(output === 1 ? 1 : 0, when);
    }
  }

  // --- the socket -------------------------------------------------------

  function inControl() {
    return page.socket && page.socket.readyState === WebSocket.OPEN && page.role === 1;
  }

  // The page's input goes to the program in order and never faster than it
  // takes it: at most INPUT_WINDOW messages are on their way, the rest wait
  // here. Input while watching goes nowhere.
  function send(bytes) {
    if (!inControl()) return;
    input.queue.push(bytes);
    input.bytes += bytes.length;
    sendWaiting();
  }

  function sendWaiting() {
    while (input.queue.length > 0 && input.sent - input.taken < INPUT_WINDOW && inControl()) {
      const bytes = input.queue.shift();
      input.bytes -= bytes.length;
      page.socket.send(bytes);
      input.sent++;
    }
    if (input.queue.length === 0 && page.pasting) { page.pasting = false; showRole(); }
  }

  // A new connection, or control newly taken: the program counts afresh.
  function restartInput(role) {
    input.sent = 0;
    input.taken = 0;
    if (role !== 1) { input.queue = []; input.bytes = 0; }
  }

  let chain = Promise.resolve();
  function receive(data) {
    const bytes = new Uint8Array(data);
    switch (bytes[0]) {
      case TO_PAGE.hello: return hello(bytes);
      case TO_PAGE.geometry: geometry(bytes); break;
      case TO_PAGE.cells: cells(bytes); break;
      case TO_PAGE.pointer: canvas.style.cursor = bytes[1] ? 'none' : 'default'; break;
      case TO_PAGE.sound: speaker(bytes); break;
      case TO_PAGE.screenshot: saveScreenshot(bytes.subarray(1)); break;
      case TO_PAGE.role: page.role = bytes[1]; restartInput(page.role); showRole(); sendWaiting(); break;
      case TO_PAGE.taken:
        input.taken = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(1, true);
        sendWaiting();
        break;
      case TO_PAGE.ended: page.ended = true; say('The program has ended.'); break;
      default: break;
    }
    return undefined;
  }

  function connect() {
    const socket = new WebSocket(socketUrl);
    socket.binaryType = 'arraybuffer';
    page.socket = socket;
    socket.onopen = () => { page.tries = 0; page.locks = -1; };
    socket.onmessage = (event) => { chain = chain.then(() => receive(event.data)).catch(() => {}); };
    socket.onclose = () => {
      page.socket = null;
      if (page.ended) return;
      if (page.tries >= 8) { say('The connection is closed. Reload the page to try again.'); return; }
      say('The connection is lost; trying again...');
      setTimeout(connect, 500 * 2 ** page.tries++);
    };
  }

  // --- keys, locks, mouse, paste ----------------------------------------------

  function locksOf(event) {
    return (event.getModifierState('CapsLock') ? 1 : 0) | (event.getModifierState('NumLock') ? 2 : 0) |
      (event.getModifierState('ScrollLock') ? 4 : 0);
  }

  function heldOf(event) {
    return (event.shiftKey ? 4 : 0) | (event.ctrlKey ? 8 : 0) | (event.altKey ? 16 : 0);
  }

  function sendKey(event, down) {
    const code = encoder.encode(event.code || '');
    if (code.length === 0 || code.length > MAX_KEY_TEXT || !/^[A-Za-z0-9]+$/.test(event.code)) return;
    let key = encoder.encode(event.key || '');
    if (key.length > MAX_KEY_TEXT) key = new Uint8Array(0);
    const flags = (down ? 1 : 0) | (event.repeat ? 2 : 0) | heldOf(event) |
      (event.getModifierState('AltGraph') ? 32 : 0);
    const locks = locksOf(event);
    page.locks = locks;
    const message = new Uint8Array(5 + code.length + key.length);
    message.set([FROM_PAGE.key, flags, locks, code.length]);
    message.set(code, 4);
    message[4 + code.length] = key.length;
    message.set(key, 5 + code.length);
    send(message);
  }

  // The lock states and held modifiers, when they are not those last sent.
  function sendLocks(event) {
    const locks = locksOf(event);
    if (locks === page.locks) return;
    page.locks = locks;
    send(new Uint8Array([FROM_PAGE.locks, locks, heldOf(event)]));
  }

  function isPasteKey(event) {
    return event.code === 'KeyV' && event.ctrlKey && event.shiftKey && !event.altKey;
  }

  window.addEventListener('keydown', (event) => {
    startSound();
    if (event.isComposing || isPasteKey(event)) return; // the browser's paste brings the text
    event.preventDefault();
    sendKey(event, true);
  });
  window.addEventListener('keyup', (event) => {
    if (event.isComposing || isPasteKey(event)) return;
    event.preventDefault();
    sendKey(event, false);
  });
  // Keys held when the page loses the keyboard are let go.
  window.addEventListener('blur', () => {
    page.locks = -1;
    send(new Uint8Array([FROM_PAGE.locks, 0, 0]));
  });

  function sendText(text) {
    if (!inControl()) return;
    const total = encoder.encode(text).length;
    if (input.bytes + total > MOST_WAITING) {
      say('The paste is not typed: ' + Math.ceil(total / 1048576) + ' MB is more than the ' +
        (MOST_WAITING / 1048576) + ' MB a paste may hold.');
      return;
    }
    if (total > MAX_PASTE * INPUT_WINDOW) { page.pasting = true; say('Typing the paste...'); }
    // In pieces of at most MAX_PASTE bytes, never splitting a character.
    let piece = '';
    let size = 0;
    for (const character of text) {
      const bytes = encoder.encode(character).length;
      if (size + bytes > MAX_PASTE) {
        send(Uint8Array.of(FROM_PAGE.paste, ...encoder.encode(piece)));
        piece = '';
        size = 0;
      }
      piece += character;
      size += bytes;
    }
    if (piece) send(Uint8Array.of(FROM_PAGE.paste, ...encoder.encode(piece)));
  }

  document.addEventListener('paste', (event) => {
    event.preventDefault();
    sendText(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
  });
  canvas.addEventListener('compositionend', (event) => sendText(event.data || ''));

  function imagePoint(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    return [Math.max(0, Math.min(canvas.width - 1, x)), Math.max(0, Math.min(canvas.height - 1, y))];
  }

  function sendMouse(kind, button, event) {
    const [x, y] = imagePoint(event);
    send(new Uint8Array([FROM_PAGE.mouse, kind, button, x & 255, x >> 8, y & 255, y >> 8]));
  }

  // Moves go at most once a frame.
  let moved = null;
  canvas.addEventListener('mousemove', (event) => {
    sendLocks(event);
    if (moved === null) {
      requestAnimationFrame(() => { sendMouse(0, 0, moved); moved = null; });
    }
    moved = event;
  });
  canvas.addEventListener('mousedown', (event) => {
    startSound();
    canvas.focus();
    sendLocks(event);
    if (event.button <= 2) sendMouse(1, event.button, event);
    event.preventDefault();
  });
  window.addEventListener('mouseup', (event) => { if (event.button <= 2) sendMouse(2, event.button, event); });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // --- screenshots ---------------------------------------------------------

  function saveScreenshot(png) {
    page.lastShot = png.slice();
    page.shots++;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([page.lastShot], { type: 'image/png' }));
    link.download = 'fieldbox-screen.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  shotButton.addEventListener('click', () => {
    if (page.socket && page.socket.readyState === WebSocket.OPEN) {
      page.socket.send(new Uint8Array([FROM_PAGE.screenshot]));
    }
    canvas.focus();
  });

  // What the page shows, for tests and tools: the characters as text
  // (printable ASCII as itself, anything else as '.'), the cells' colours
  // and flags, the role, the speaker events scheduled and the state of the
  // page's audio, and the last screenshot's PNG in base64.
  window.fieldboxPage = {
    ready: () => screen.pixels !== null && screen.glyphs !== null && page.frames > 0,
    role: () => page.role,
    frames: () => page.frames,
    screenshots: () => page.shots,
    soundEvents: () => page.sounds,
    audio: () => (sound.context ? sound.context.state : 'none'),
    ended: () => page.ended,
    waitingInput: () => input.queue.length,
    text: () => {
      const rows = [];
      for (let r = 0; r < screen.rows; r++) {
        let row = '';
        for (let c = 0; c < screen.columns; c++) {
          const code = screen.characters[r * screen.columns + c];
          row += code >= 32 && code < 127 ? String.fromCharCode(code) : '.';
        }
        rows.push(row);
      }
      return rows;
    },
    cell: (row, column) => {
      const i = row * screen.columns + column;
      return { character: screen.characters[i], colours: screen.colours[i], flags: screen.flags[i] };
    },
    lastScreenshot: () => {
      if (!page.lastShot) return null;
      let text = '';
      for (const b of page.lastShot) text += String.fromCharCode(b);
      return btoa(text);
    },
  };

  window.addEventListener('resize', fit);
  canvas.focus();
  blink();
  connect();
})();
