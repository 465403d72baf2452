"""A small client of Chromium's DevTools protocol, standard library only:
starts Debian's headless chromium with a new empty profile, opens one page
and sends it commands over the protocol's WebSocket."""

import base64
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request


class DevToolsError(Exception):
    pass


class WebSocket:
    """The client side of RFC 6455, text frames only, as DevTools needs."""

    def __init__(self, url):
        assert url.startswith('ws://')
        host_port, _, path = url[5:].partition('/')
        host, _, port = host_port.partition(':')
        self.sock = socket.create_connection((host, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f'GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n'
                   f'Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n'
                   'Sec-WebSocket-Version: 13\r\n\r\n')
        self.sock.sendall(request.encode())
        head = b''
        while b'\r\n\r\n' not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise DevToolsError('the browser closed the DevTools connection')
            head += chunk
        if b' 101 ' not in head.split(b'\r\n')[0]:
            raise DevToolsError('no WebSocket upgrade: ' + head.decode(errors='replace'))

    def _exactly(self, n):
        data = b''
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise DevToolsError('the browser closed the DevTools connection')
            data += chunk
        return data

    def send(self, text):
        payload = text.encode()
        head = bytes([0x81])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack('>H', n)
        else:
            head += bytes([0x80 | 127]) + struct.pack('>Q', n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def receive(self, timeout):
        self.sock.settimeout(timeout)
        message = b''
        while True:
            b0, b1 = self._exactly(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack('>H', self._exactly(2))[0]
            elif n == 127:
                n = struct.unpack('>Q', self._exactly(8))[0]
            payload = self._exactly(n)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise DevToolsError('the browser closed the DevTools connection')
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return message.decode()

    def close(self):
        self.sock.close()


class Page:
    """One page of the browser, commanded over its own WebSocket."""

    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.events = []

    def send(self, method, timeout=60, **params):
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({'id': wanted, 'method': method, 'params': params}))
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise DevToolsError(f'{method}: no answer in {timeout} s')
            message = json.loads(self.ws.receive(left))
            if message.get('id') == wanted:
                if 'error' in message:
                    raise DevToolsError(f'{method}: {message["error"]}')
                return message.get('result', {})
            if 'method' in message:
                self.events.append(message)

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression (awaited when a promise)."""
        result = self.send('Runtime.evaluate', timeout=timeout, expression=expression,
                           awaitPromise=True, returnByValue=True)
        if 'exceptionDetails' in result:
            raise DevToolsError(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def wait_for(self, expression, timeout, what=None):
        end = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > end:
                raise DevToolsError(f'waited {timeout} s for {what or expression}')
            time.sleep(0.01)


class Chromium:
    """Debian's chromium, headless, with a profile of its own."""

    def __init__(self, width=1400, height=1200, binary='/usr/bin/chromium'):
        self.profile = tempfile.TemporaryDirectory(prefix='zpaint-chromium-')
        arguments = [binary, '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--user-data-dir=' + self.profile.name,
                     '--remote-debugging-port=0', f'--window-size={width},{height}',
                     '--hide-scrollbars', '--mute-audio',
                     # Pages of other contexts count as in the background;
                     # their timers must run as a page in front has them.
                     '--disable-background-timer-throttling',
                     '--disable-renderer-backgrounding',
                     '--disable-backgrounding-occluded-windows']
        # Chromium refuses to run as root inside its sandbox.
        if os.geteuid() == 0:
            arguments.append('--no-sandbox')
        arguments.append('about:blank')
        # A session of its own, so that its helpers can be ended with it.
        self.process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        port_file = os.path.join(self.profile.name, 'DevToolsActivePort')
        end = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.process.poll() is not None:
                raise DevToolsError('chromium ended at start-up')
            if time.monotonic() > end:
                raise DevToolsError('chromium did not open its DevTools port in 30 s')
            time.sleep(0.05)
        time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.readline())

        with urllib.request.urlopen(f'http://127.0.0.1:{self.port}/json/version') as answer:
            self.browser = Page(json.load(answer)['webSocketDebuggerUrl'])

    def new_context(self):
        """A browser context of its own: no storage shared with another."""
        return self.browser.send('Target.createBrowserContext')['browserContextId']

    def page_in(self, context):
        target = self.browser.send('Target.createTarget', url='about:blank',
                                   browserContextId=context)['targetId']
        page = Page(f'ws://127.0.0.1:{self.port}/devtools/page/{target}')
        page.target = target
        page.send('Page.bringToFront')
        return page

    def close_page(self, page):
        page.ws.close()
        self.browser.send('Target.closeTarget', targetId=page.target)

    def close_context(self, context):
        self.browser.send('Target.disposeBrowserContext', browserContextId=context)

    def close(self):
        self.browser.ws.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        # Its helper processes may outlive it for a moment and still write
        # into the profile, which then cannot be removed at once.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        for _ in range(50):
            try:
                self.profile.cleanup()
                return
            except OSError:
                time.sleep(0.1)
        shutil.rmtree(self.profile.name, ignore_errors=True)
