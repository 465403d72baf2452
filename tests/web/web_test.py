"""The page in a real browser: Debian's headless chromium, driven over its
DevTools protocol, runs the same steps as the desktop program's headless
runner, and the canvas must equal the runner's screenshots pixel for pixel;
files saved in the page survive a reload and download byte for byte as the
desktop program writes them."""

import argparse
import base64
import functools
import gzip
import http.server
import io
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Chromium  # noqa: E402

SITE = DESKTOP = DATA = None
# A folder of each run's own, so that two runs side by side keep apart.
ARTEFACTS = tempfile.mkdtemp(prefix='zpaint-web-test-')

# The pointer codes of the installation as the mouse buttons give them
# (the default --buttons=2143): left 2, middle 1, right 4, back 3.
DOM_BUTTON = {2: ('left', 1), 1: ('middle', 4), 4: ('right', 2), 3: ('back', 8)}

# Script key names to the DOM's key, code and Windows key code.
NAMED_KEYS = {
    'Esc': ('Escape', 'Escape', 27), 'Enter': ('Enter', 'Enter', 13), 'Tab': ('Tab', 'Tab', 9),
    'Backspace': ('Backspace', 'Backspace', 8), 'Space': (' ', 'Space', 32),
    'Home': ('Home', 'Home', 36), 'End': ('End', 'End', 35), 'PgUp': ('PageUp', 'PageUp', 33),
    'PgDn': ('PageDown', 'PageDown', 34), 'Ins': ('Insert', 'Insert', 45),
    'Del': ('Delete', 'Delete', 46), 'Up': ('ArrowUp', 'ArrowUp', 38),
    'Down': ('ArrowDown', 'ArrowDown', 40), 'Left': ('ArrowLeft', 'ArrowLeft', 37),
    'Right': ('ArrowRight', 'ArrowRight', 39),
}
NAMED_KEYS.update({f'F{n}': (f'F{n}', f'F{n}', 111 + n) for n in range(1, 13)})
PUNCTUATION_CODES = {'.': 'Period', ',': 'Comma', '-': 'Minus', '=': 'Equal', '/': 'Slash',
                     ';': 'Semicolon', "'": 'Quote', '[': 'BracketLeft', ']': 'BracketRight',
                     '\\': 'Backslash', '`': 'Backquote', ':': 'Semicolon', '_': 'Minus'}
MODIFIER_BITS = {'Alt': 1, 'Ctrl': 2, 'Shift': 8}


def dom_key(name):
    """(key, code, windows key code, CDP modifier bits) of a script key."""
    modifiers = 0
    while '+' in name[:-1]:
        prefix, _, name = name.partition('+')
        modifiers |= MODIFIER_BITS[prefix]
    if name in NAMED_KEYS:
        return NAMED_KEYS[name] + (modifiers,)
    assert len(name) == 1, name
    if name.isalpha():
        code = 'Key' + name.upper()
        virtual = ord(name.upper())
        if modifiers & 8:
            name = name.upper()
    elif name.isdigit():
        code, virtual = 'Digit' + name, ord(name)
    else:
        code, virtual = PUNCTUATION_CODES.get(name, ''), 0
    return name, code, virtual, modifiers


def typed(text):
    return ''.join(f'key {"Space" if c == " " else c}\nwait 1\n' for c in text)


def run_desktop(script, options=(), directory=None, arguments=()):
    """Runs the desktop program's headless runner on `script` in a copy of
    the installation (or in `directory`); gives the directory."""
    if directory is None:
        directory = tempfile.mkdtemp(prefix='zpaint-desktop-', dir=ARTEFACTS)
        for name in os.listdir(DATA):
            if name != 'demo.txt':
                shutil.copy(os.path.join(DATA, name), directory)
    with open(os.path.join(directory, 'steps.txt'), 'w') as f:
        f.write(script)
    result = subprocess.run([DESKTOP, '--headless', '--script=steps.txt', *options, *arguments],
                            cwd=directory, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f'the desktop run failed ({result.returncode}): {result.stderr}')
    return directory


def rgb_of(png_path):
    with Image.open(png_path) as image:
        return image.size, image.convert('RGB').tobytes()


class Server:
    """The built page on the loopback address, as scripts/web.sh serves it."""

    def __init__(self, site):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                                  **{'.wasm': 'application/wasm', '.data': 'application/octet-stream'})

            def log_message(self, *arguments):
                pass

        handler = functools.partial(Handler, directory=site)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.port = self.httpd.server_port
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, query=''):
        return f'http://127.0.0.1:{self.port}/zpaint.html' + (f'?{query}' if query else '')


class Session:
    """One page in a browser context of its own (its own IndexedDB), driven
    by the headless runner's steps."""

    def __init__(self, browser, server, query='', downloads=None):
        self.browser = browser
        self.server = server
        self.query = query
        self.context = browser.new_context()
        self.page = browser.page_in(self.context)
        self.page.send('Page.enable')
        if downloads:
            browser.browser.send('Browser.setDownloadBehavior', behavior='allow',
                                 downloadPath=downloads, browserContextId=self.context)
        self.shots = {}
        self.buttons = 0
        self.held = 0
        self.open()

    def open(self, reload=False):
        if reload:
            self.page.send('Page.reload')
        else:
            self.page.send('Page.navigate', url=self.server.url(self.query))
        self.page.wait_for('typeof Module !== "undefined" && Module.zpIdlePolls >= 3', 30,
                           'the title')
        self.rect = self.page.evaluate(
            '(() => { const r = document.getElementById("canvas").getBoundingClientRect();'
            ' const c = document.getElementById("canvas");'
            ' return [r.left, r.top, r.width, r.height, c.width, c.height]; })()')

    def settle(self, polls=3):
        """Until the program waits for input, having seen every event sent."""
        self.page.wait_for(
            f'Module.zpEventsSeen === Module._web_input_events() && Module.zpIdlePolls >= {polls}',
            60, 'the program to wait for input')

    def css(self, x, y):
        left, top, width, height, w, h = self.rect
        return left + (x + 0.5) * width / w, top + (y + 0.5) * height / h

    def mouse(self, kind, x, y, button='none'):
        cx, cy = self.css(x, y)
        self.x, self.y = x, y
        self.page.send('Input.dispatchMouseEvent', type=kind, x=cx, y=cy, button=button,
                       buttons=self.buttons, clickCount=1 if kind != 'mouseMoved' else 0,
                       modifiers=self.held)

    def key(self, name, settle=True):
        key, code, virtual, modifiers = dom_key(name)
        modifiers |= self.held
        text = key if len(key) == 1 and not modifiers & 3 else ''
        for kind in ('keyDown', 'keyUp'):
            self.page.send('Input.dispatchKeyEvent', type=kind, key=key, code=code,
                           windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual,
                           modifiers=modifiers, text=text if kind == 'keyDown' else '')
        if settle:
            self.settle()

    def run(self, script):
        """The steps of a headless script, each seen by the program first."""
        for line in script.splitlines():
            words = line.split('#')[0].split()
            if not words:
                continue
            verb, rest = words[0], [int(w) if w.lstrip('-').isdigit() else w for w in words[1:]]
            if verb == 'move':
                self.mouse('mouseMoved', *rest)
                self.settle()
            elif verb == 'down':
                self.press(rest[0])
            elif verb == 'up':
                self.release()
            elif verb == 'click':
                self.mouse('mouseMoved', rest[1], rest[2])
                self.settle()
                self.press(rest[0])
                self.release()
            elif verb == 'drag':
                code, x0, y0, x1, y1 = rest[:5]
                steps = rest[5] if len(rest) > 5 else 10
                self.mouse('mouseMoved', x0, y0)
                self.settle()
                self.press(code)
                for i in range(1, steps + 1):
                    self.mouse('mouseMoved', x0 + (x1 - x0) * i // steps,
                               y0 + (y1 - y0) * i // steps)
                    self.settle()
                self.release()
            elif verb == 'key':
                self.key(words[1])
            elif verb == 'type':
                for c in line.split('type', 1)[1][1:]:
                    self.key(c)
            elif verb in ('hold', 'release'):
                name = words[1]
                key, code = {'Shift': ('Shift', 'ShiftLeft'), 'Ctrl': ('Control', 'ControlLeft'),
                             'Alt': ('Alt', 'AltLeft')}[name]
                if verb == 'hold':
                    self.held |= MODIFIER_BITS[name]
                else:
                    self.held &= ~MODIFIER_BITS[name]
                self.page.send('Input.dispatchKeyEvent',
                               type='rawKeyDown' if verb == 'hold' else 'keyUp', key=key, code=code,
                               modifiers=self.held)
                self.settle()
            elif verb == 'wait':
                self.settle(max(3, min(rest[0], 30)))
            elif verb == 'shot':
                self.shots[words[1]] = self.canvas()
            else:
                raise AssertionError(f'the page runs no {verb} step')

    def press(self, code):
        button, bit = DOM_BUTTON[code]
        self.buttons |= bit
        self.mouse('mousePressed', self.x, self.y, button)
        self.pressed = button
        self.settle()

    def release(self):
        self.buttons = 0
        self.mouse('mouseReleased', self.x, self.y, self.pressed)
        self.settle()

    def canvas(self):
        """The canvas's pixels: ((width, height), RGB bytes)."""
        data = self.page.evaluate('document.getElementById("canvas").toDataURL("image/png")')
        with Image.open(io.BytesIO(base64.b64decode(data.split(',', 1)[1]))) as image:
            return image.size, image.convert('RGB').tobytes()

    def close(self):
        self.browser.close_page(self.page)
        self.browser.close_context(self.context)


class WebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(ARTEFACTS, exist_ok=True)
        cls.server = Server(SITE)
        cls.browser = Chromium()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.httpd.shutdown()

    def session(self, query='', downloads=None):
        """A page for one case: the one before it is closed, so that this
        one alone is in front and takes the input."""
        if getattr(self, 'open_session', None):
            self.open_session.close()
        self.open_session = Session(self.browser, self.server, query, downloads)
        return self.open_session

    def tearDown(self):
        if getattr(self, 'open_session', None):
            self.open_session.close()
            self.open_session = None

    def assertSamePixels(self, shown, png_path, what):
        (size, pixels), (expected_size, expected) = shown, rgb_of(png_path)
        self.assertEqual(size, expected_size, what)
        if pixels != expected:
            name = os.path.join(ARTEFACTS, what.replace(' ', '_') + '.png')
            Image.frombytes('RGB', size, pixels).save(name)
            differ = [i for i in range(0, len(pixels), 3) if pixels[i:i + 3] != expected[i:i + 3]]
            first = differ[0] // 3
            self.fail(f'{what}: {len(differ)} pixels differ from {png_path}, the first at '
                      f'({first % size[0]}, {first // size[0]}); the page is in {name}')

    def same_steps(self, script, query='', options=()):
        """Runs `script` in the page and on the desktop; every shot equal."""
        page = self.session(query)
        page.run(script)
        desktop = run_desktop(script, options)
        for name, shown in page.shots.items():
            self.assertSamePixels(shown, os.path.join(desktop, name), f'{query} {name}')
        return page, desktop


class Title(WebTest):
    def test_the_title_shows_as_on_the_desktop(self):
        self.same_steps('wait 20\nshot title.png\n')

    def test_options_in_the_address_set_the_machine(self):
        for query, options in [
            ('screen=800x600&layout=packed4', ['--screen=800x600', '--layout=packed4']),
            ('screen=1024x768&page=1024x1024&layout=planar8',
             ['--screen=1024x768', '--page=1024x1024', '--layout=planar8']),
        ]:
            with self.subTest(query=query):
                self.same_steps('wait 20\nshot title.png\n', query, options)

    def test_the_page_with_its_data_is_at_most_three_megabytes_compressed(self):
        total = 0
        for name in ('zpaint.html', 'zpaint.js', 'zpaint.wasm', 'zpaint.data'):
            with open(os.path.join(SITE, name), 'rb') as f:
                total += len(gzip.compress(f.read(), 9))
        self.assertLessEqual(total, 3 * 1024 * 1024)


class Menus(WebTest):
    def test_menus_open_by_buttons_and_keys(self):
        for steps in [
            'click 1 320 240',  # the middle button: the Tools menu
            'click 3 200 300',  # the back button: the Colours menu
            'key F1', 'key F3', 'key F7', 'key f',
        ]:
            with self.subTest(steps=steps):
                self.same_steps(f'key Esc\nmove 320 240\nwait 3\n{steps}\nwait 3\nshot menu.png\n')


class Painting(WebTest):
    def test_a_box_and_a_circle_drawn_with_the_left_button(self):
        page, _ = self.same_steps('key Esc\nkey B\ndrag 2 80 120 300 360\nclick 2 300 360\nwait 5\n'
                                  'key C\ndrag 2 460 200 540 200\nclick 2 540 200\nwait 5\n'
                                  'move 620 20\nwait 5\nshot figures.png\n')
        # The status line beside the canvas follows the pointer, in picture
        # coordinates (y up from the bottom row: 479 - 20).
        page.page.wait_for('document.getElementById("detail").textContent.includes("620, 459")',
                           5, 'the status line to show the pointer')
        self.assertTrue(page.page.evaluate('document.title.endsWith("Zarnik Paint")'))


class TextAndFill(WebTest):
    def test_a_word_typed_and_placed_in_the_default_font(self):
        self.same_steps('key Esc\nkey T\nclick 2 100 300\n' + typed('Zap 9') +
                        'key Enter\nwait 2\nclick 2 240 200\nwait 20\nmove 620 20\nwait 5\n'
                        'shot text.png\n')

    def test_a_key_stops_a_fill_and_waits_for_the_next_poll(self):
        ready = 'key Esc\nkey F\nmove 320 240\nwait 3\n'
        desktop = run_desktop(ready + 'shot none.png\nclick 2 320 240\nwait 20\nshot full.png\n')
        none = rgb_of(os.path.join(desktop, 'none.png'))[1]
        full = rgb_of(os.path.join(desktop, 'full.png'))[1]
        self.assertNotEqual(none, full)
        page = self.session()
        page.run(ready)
        # F1 comes as the fill begins, before it goes on: the page gives the
        # browser its turn then, and a posted message runs ahead of the one
        # that resumes the program.
        page.page.evaluate("""Module.zpOnWorkBegins = () => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
              const canvas = document.getElementById('canvas');
              for (const type of ['keydown', 'keyup'])
                canvas.dispatchEvent(new KeyboardEvent(type, {key: 'F1', code: 'F1', bubbles: true}));
              Module.zpKeySent = true;
            };
            channel.port2.postMessage(0);
            Module.zpChannel = channel;
          }, 1""")
        page.buttons = 1
        page.mouse('mousePressed', 320, 240, 'left')
        page.buttons = 0
        page.mouse('mouseReleased', 320, 240, 'left')
        page.page.wait_for('Module.zpKeySent', 30, 'the fill to begin')
        page.settle()
        with_menu = page.canvas()[1]
        page.key('Esc')
        stopped = page.canvas()[1]
        self.assertNotEqual(with_menu, stopped, 'F1, left waiting, opened its menu')
        self.assertNotEqual(stopped, none, 'the fill had begun')
        self.assertNotEqual(stopped, full, 'the fill stopped before its end')


SAVE = 'move 320 240\nkey F9\nwait 3\n{name}click 1 429 {y}\nwait 5\n'
LOAD = ('key Esc\nmove 320 240\nkey F8\nwait 3\n{name}click 1 429 215\nwait 3\n'
        'move 400 200\nwait 2\nclick 1 400 200\nwait 5\nmove 639 479\nwait 3\nshot loaded.png\n')
DRAWING = ('key Esc\nkey R\ndrag 2 80 120 300 360\nclick 2 300 360\nwait 5\n'
           'key C\ndrag 4 460 200 540 200\nclick 4 540 200\nwait 5\n')


class Files(WebTest):
    def download(self, page, name, folder):
        page.page.evaluate(f'(() => {{ const list = document.getElementById("files");'
                           f' list.dispatchEvent(new Event("focus")); list.value = "{name}";'
                           f' document.getElementById("download").click(); return 1; }})()')
        path = os.path.join(folder, name)
        end = time.monotonic() + 30
        while not os.path.exists(path) or any(n.endswith('.crdownload') for n in os.listdir(folder)):
            self.assertLess(time.monotonic(), end, f'{name} was not downloaded')
            time.sleep(0.05)
        with open(path, 'rb') as f:
            return f.read()

    def test_a_saved_picture_survives_a_reload_loads_and_downloads_as_the_desktop_writes_it(self):
        for typed_name, y, name in [('WEB.DPI', 215, 'WEB.DPI'), ('OUT', 292, 'OUT.PNG')]:
            with self.subTest(name=name):
                steps = DRAWING + SAVE.format(name=typed(typed_name), y=y)
                desktop = run_desktop(steps)
                with open(os.path.join(desktop, name), 'rb') as f:
                    written = f.read()
                downloads = tempfile.mkdtemp(prefix='zpaint-downloads-', dir=ARTEFACTS)
                page = self.session(downloads=downloads)
                page.run(steps)
                page.page.evaluate('Module.zpSync().then(() => 1)')
                page.open(reload=True)
                self.assertTrue(page.page.evaluate(f'FS.analyzePath("/C/{name}").exists'),
                                f'{name} is on C: after the reload')
                if name.endswith('.DPI'):
                    load = LOAD.format(name=typed(name))
                    page.run(load)
                    run_desktop(load, directory=desktop)
                    self.assertSamePixels(page.shots['loaded.png'],
                                          os.path.join(desktop, 'loaded.png'), 'loaded after reload')
                self.assertEqual(self.download(page, name, downloads), written,
                                 f'the downloaded {name} is the desktop\'s')

    def test_files_opened_from_the_computer_load(self):
        source = tempfile.mkdtemp(prefix='zpaint-computer-', dir=ARTEFACTS)
        picture = Image.new('P', (30, 12))
        picture.putpalette([c for i in range(16) for c in (i * 16, 255 - i * 16, i * 5)])
        picture.putdata([(x + 2 * y) % 16 for y in range(12) for x in range(30)])
        picture.save(os.path.join(source, 'in.png'), bits=4)
        shutil.copy(os.path.join(DATA, 'PAINT.DPI'), os.path.join(source, 'Title picture.dpi'))
        photo = Image.new('RGB', (40, 20))
        photo.putdata([(x * 6, y * 12, 255 - x * 6) for y in range(20) for x in range(40)])
        photo.save(os.path.join(source, 'photo.tga'))
        targa = ('key Esc\nmove 320 240\nkey F7\nwait 3\nclick 1 316 262\nwait 3\n{name}'
                 'click 1 429 215\nwait 3\nmove 400 200\nwait 2\nclick 1 400 200\nwait 5\n'
                 'move 630 5\nwait 3\nshot loaded.png\n')
        shutil.copy(os.path.join(DATA, 'SAMPLE.SLD'), os.path.join(source, 'sample.sld'))
        slide = ('key Esc\nmove 320 240\nkey F7\nwait 3\nclick 1 317 288\nwait 3\n{name}'
                 'click 1 429 215\nwait 5\nmove 630 5\nwait 3\nshot loaded.png\n')
        # The name a DOS of the time can hold: eight and three, upper case,
        # a blank made a '_'.
        for chosen, name, steps in [('in.png', 'IN.PNG', LOAD), ('Title picture.dpi', 'TITLE_PI.DPI', LOAD),
                                    ('photo.tga', 'PHOTO.TGA', targa),
                                    ('sample.sld', 'SAMPLE.SLD', slide)]:
            with self.subTest(name=name):
                page = self.session()
                document = page.page.send('DOM.getDocument')['root']['nodeId']
                node = page.page.send('DOM.querySelector', nodeId=document,
                                      selector='#open-input')['nodeId']
                page.page.send('DOM.setFileInputFiles', nodeId=node,
                               files=[os.path.join(source, chosen)])
                page.page.wait_for(f'FS.analyzePath("/C/{name}").exists', 30, f'{name} on C:')
                load = steps.format(name=typed(name))
                page.run(load)
                desktop = run_desktop('wait 1\n')
                shutil.copy(os.path.join(source, chosen), os.path.join(desktop, name))
                run_desktop(load, directory=desktop)
                self.assertSamePixels(page.shots['loaded.png'], os.path.join(desktop, 'loaded.png'),
                                      f'{name} loaded')


def main():
    global SITE, DESKTOP, DATA
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--desktop', required=True)
    parser.add_argument('--data', required=True)
    options, rest = parser.parse_known_args()
    SITE, DESKTOP, DATA = (os.path.abspath(p) for p in (options.site, options.desktop, options.data))
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    result = program.result
    failed = len(result.failures) + len(result.errors)
    if result.wasSuccessful():
        shutil.rmtree(ARTEFACTS, ignore_errors=True)
    else:
        print(f'web: pictures of the run in {ARTEFACTS}')
    print(f'web: {result.testsRun - failed - len(result.skipped)} passed, {failed} failed')
    sys.exit(0 if result.wasSuccessful() and not result.skipped else 1)


if __name__ == '__main__':
    main()
