// The page around the program: options from the address, drive C: in the
// browser's storage (IndexedDB), the canvas at the largest whole scale
// that fits, and the buttons that copy files onto C: and save them back.
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const note = document.getElementById('note');
  const consoleArea = document.getElementById('console');
  const drive = '/C';
  let context = null;
  let screenWidth = 0, screenHeight = 0;

  function say(text) { note.textContent = text; }
  function printLine(text) {
    consoleArea.textContent += text + '\n';
    console.log(text);
  }

  // "?screen=1024x768&layout=packed4&circles" is --screen=1024x768 --layout=packed4 --circles.
  function argumentsFromAddress() {
    const words = [];
    new URLSearchParams(location.search).forEach((value, name) => {
      words.push(value === '' ? '--' + name : '--' + name + '=' + value);
    });
    return words;
  }

  function layout() {
    if (!screenWidth) return;
    const full = document.fullscreenElement === stage;
    const status = document.getElementById('status').offsetHeight;
    const roomWidth = (full ? screen.width : window.innerWidth) - (full ? 0 : 16);
    const roomHeight = full ? screen.height - status
      : window.innerHeight - stage.offsetTop - status - 16;
    // Whole device pixels per screen pixel keep every pixel sharp.
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.min(Math.floor(roomWidth * ratio / screenWidth),
                                       Math.floor(roomHeight * ratio / screenHeight)));
    canvas.style.width = screenWidth * scale / ratio + 'px';
    canvas.style.height = screenHeight * scale / ratio + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  canvas.addEventListener('contextmenu', event => event.preventDefault());
  canvas.addEventListener('mousedown', () => canvas.focus());

  Module.zpShowScreen = function (pointer, width, height) {
    if (width !== screenWidth || height !== screenHeight) {
      screenWidth = canvas.width = width;
      screenHeight = canvas.height = height;
      context = null;
      layout();
    }
    if (!context) context = canvas.getContext('2d');
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0);
  };
  Module.zpShowStatus = function (title, colour1, rgb1, colour2, rgb2, detail) {
    document.title = title;
    const swatch = (id, rgb, shown) => {
      const element = document.getElementById(id);
      element.style.visibility = shown ? 'visible' : 'hidden';
      element.style.background = '#' + rgb.toString(16).padStart(6, '0');
    };
    swatch('swatch-1', rgb1, colour1 !== '');
    swatch('swatch-2', rgb2, colour2 !== '');
    document.getElementById('colour-1').textContent = colour1;
    document.getElementById('colour-2').textContent = colour2;
    document.getElementById('detail').textContent = detail;
  };
  Module.zpIdlePolls = 0;

  // A posted message runs as the next task, after the input and painting
  // that are due. One channel serves the whole page.
  const turns = new MessageChannel();
  const waitingTurns = [];
  turns.port1.onmessage = () => waitingTurns.shift()();
  Module.zpNextTurn = function () {
    return new Promise(resolve => {
      waitingTurns.push(resolve);
      turns.port2.postMessage(0);
    });
  };

  // The program's rest while it waits for input: input ends it at once.
  let endRest = null;
  Module.zpRest = function (ms) {
    return new Promise(resolve => {
      const timer = setTimeout(() => Module.zpWake(), ms);
      endRest = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  };
  Module.zpWake = function () {
    const end = endRest;
    endRest = null;
    if (end) end();
  };

  Module.zpToggleFullScreen = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => say('The browser refused full screen.'));
  };

  // ---- drive C: ----
  let syncing = null, syncAgain = false;
  // Writes C: to the browser's storage; resolves when all is written.
  Module.zpSync = function () {
    if (syncing) {
      syncAgain = true;
      return syncing;
    }
    syncing = new Promise(resolve => {
      FS.syncfs(false, error => {
        if (error) say('Drive C: could not be kept in the browser: ' + error);
        resolve();
      });
    }).then(() => {
      syncing = null;
      refreshFiles();
      if (syncAgain) {
        syncAgain = false;
        return Module.zpSync();
      }
    });
    return syncing;
  };
  Module.zpFilesChanged = function () { Module.zpSync(); };
  window.addEventListener('pagehide', () => Module.zpSync());

  function filesOfDrive() {
    return FS.readdir(drive).filter(name =>
      name !== '.' && name !== '..' && FS.isFile(FS.stat(drive + '/' + name).mode)).sort();
  }

  function refreshFiles() {
    const list = document.getElementById('files');
    const chosen = list.value;
    list.textContent = '';
    for (const name of filesOfDrive()) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      list.appendChild(option);
    }
    if (chosen) list.value = chosen;
  }

  // A name the DOS of the time can hold: eight characters, a dot, three.
  function dosName(name) {
    const dot = name.lastIndexOf('.');
    const base = (dot > 0 ? name.slice(0, dot) : name).replace(/[^A-Za-z0-9_$~!#%&'(){}^@`-]/g, '_');
    const extension = dot > 0 ? name.slice(dot + 1).replace(/[^A-Za-z0-9_$~!#%&'(){}^@`-]/g, '_') : '';
    return (base.slice(0, 8) + (extension ? '.' + extension.slice(0, 3) : '')).toUpperCase();
  }

  document.getElementById('open').addEventListener('click', () =>
    document.getElementById('open-input').click());
  document.getElementById('open-input').addEventListener('change', async event => {
    const copied = [];
    for (const file of event.target.files) {
      const name = dosName(file.name);
      FS.writeFile(drive + '/' + name, new Uint8Array(await file.arrayBuffer()));
      copied.push(name === file.name.toUpperCase() ? name : file.name + ' as ' + name);
    }
    event.target.value = '';
    await Module.zpSync();
    say(copied.length ? 'Copied onto C: ' + copied.join(', ') : '');
    canvas.focus();
  });

  document.getElementById('files').addEventListener('focus', refreshFiles);
  document.getElementById('download').addEventListener('click', () => {
    const name = document.getElementById('files').value;
    if (!name) return;
    const blob = new Blob([FS.readFile(drive + '/' + name)], { type: 'application/octet-stream' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  document.getElementById('full').addEventListener('click', () => Module.zpToggleFullScreen());

  Module.arguments = argumentsFromAddress();
  Module.canvas = canvas;
  Module.print = printLine;
  Module.printErr = printLine;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(drive);
    FS.mount(IDBFS, {}, drive);
    addRunDependency('drive C:');
    FS.syncfs(true, error => {
      if (error) say('Drive C: could not be read from the browser: ' + error);
      removeRunDependency('drive C:');
    });
  });
  Module.onRuntimeInitialized = function () {
    // The first start: the installation's files onto the empty drive.
    if (filesOfDrive().length === 0) {
      for (const name of FS.readdir('/install')) {
        if (name === '.' || name === '..') continue;
        FS.writeFile(drive + '/' + name, FS.readFile('/install/' + name));
      }
      Module.zpSync();
    }
    refreshFiles();
    canvas.focus();
  };
  Module.onExit = function (status) {
    Module.zpSync();
    say('Zarnik Paint has ended (status ' + status + '); reload the page to start again.');
  };
})();
