"""The page in Debian's headless chromium: milliseconds from the page load
to the title (the program's first wait for input), over five fresh starts,
and the processor time of the page's main thread while the program waits
at the picture, past the title, over ten seconds, as a share of one core.
Usage: /usr/bin/python3 bench/web_page.py [build-web]  (scripts/web.sh --build first)
Exits with status 1 when the title takes 2 s or more, or the idle share
reaches 2 %."""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import web_test  # noqa: E402
from devtools import Chromium  # noqa: E402


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), '..', 'build-web'))
    os.makedirs(web_test.ARTEFACTS, exist_ok=True)
    server = web_test.Server(site)
    browser = Chromium()
    try:
        starts = []
        for _ in range(5):
            page = web_test.Session(browser, server)
            starts.append(page.page.evaluate('Module.zpFirstWaitAt'))
            page.close()
        page = web_test.Session(browser, server)
        page.run('key Esc\nmove 320 240\nwait 5\n')
        page.page.send('Performance.enable')

        def busy():
            metrics = page.page.send('Performance.getMetrics')['metrics']
            return {m['name']: m['value'] for m in metrics}['TaskDuration']

        seconds = 10
        before, at = busy(), time.monotonic()
        time.sleep(seconds)
        share = 100 * (busy() - before) / (time.monotonic() - at)
        page.close()
    finally:
        browser.close()
        server.httpd.shutdown()
    title = statistics.median(starts)
    print(f'web_page: title after {title:.0f} ms (median of {len(starts)}: '
          f'{", ".join(f"{s:.0f}" for s in starts)})')
    print(f'web_page: idle at the picture {share:.2f} % of one core over {seconds} s')
    sys.exit(0 if title < 2000 and share < 2 else 1)


if __name__ == '__main__':
    main()
