"""`python -m quilm_grid.editor [FILE] [--port N]`: serves the editor on
127.0.0.1 for the document at FILE (created when missing).

The listening socket is bound here, before the application is built, so the
application knows its own port (the Host and Origin it accepts) even when
--port 0 asks the system for a free one. The first line printed on standard
output is the address, for people and for the tests that start a server.
"""

from __future__ import annotations

import argparse
import asyncio
import socket
import sys
from collections.abc import Callable
from pathlib import Path
from types import FrameType

import uvicorn

from .app import create_app
from .document import Document

LOOPBACK = "127.0.0.1"
DEFAULT_PORT = 8717
DEFAULT_FILE = "sheet.quilm"


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(prog="python -m quilm_grid.editor",
                                     description="Edit a quilm grid document in the browser.")
    parser.add_argument("file", nargs="?", default=DEFAULT_FILE,
                        help=f"the document, a SQLite file (created when missing; default {DEFAULT_FILE})")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT,
                        help=f"port on 127.0.0.1 (default {DEFAULT_PORT}; 0 picks a free one)")
    args = parser.parse_args(argv)
    if not 0 <= args.port <= 65535:
        parser.error("--port must be from 0 to 65535")

    path = Path(args.file).resolve()
    if path.parent and not path.parent.is_dir():
        parser.error(f"no such directory: {path.parent}")
    try:
        document = Document(path)
    except Exception as failure:
        print(f"cannot open {path}: {failure}", file=sys.stderr)
        return 1

    # Naming the protocol lets asyncio switch off Nagle's algorithm on each
    # connection (it checks the socket's protocol); without it every answer
    # waits out the client's delayed acknowledgement, some 40 ms.
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM, socket.IPPROTO_TCP)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        listener.bind((LOOPBACK, args.port))
    except OSError as failure:
        print(f"cannot listen on {LOOPBACK}:{args.port}: {failure.strerror}", file=sys.stderr)
        return 1
    listener.listen(128)  # from here on connections wait in the backlog, never refused
    port = listener.getsockname()[1]

    app = create_app(document, port)
    config = uvicorn.Config(app, log_level="warning", lifespan="on", access_log=False,
                            timeout_graceful_shutdown=2)
    print(f"quilm editor: http://{LOOPBACK}:{port}/  ({path})", flush=True)
    try:
        _Server(config, app.editor.closing).run(sockets=[listener])
    except KeyboardInterrupt:  # uvicorn raises the stopping signal again once it is done
        pass
    return 0


class _Server(uvicorn.Server):
    """uvicorn's server, telling the editor first when a signal stops it."""

    def __init__(self, config: uvicorn.Config, closing: Callable[[], None]) -> None:
        super().__init__(config)
        self._closing = closing
        self._loop: asyncio.AbstractEventLoop | None = None

    async def serve(self, sockets: list[socket.socket] | None = None) -> None:
        self._loop = asyncio.get_running_loop()
        await super().serve(sockets)

    def handle_exit(self, sig: int, frame: FrameType | None) -> None:
        if self._loop is not None:
            self._loop.call_soon_threadsafe(self._closing)
        super().handle_exit(sig, frame)


if __name__ == "__main__":
    sys.exit(main())
