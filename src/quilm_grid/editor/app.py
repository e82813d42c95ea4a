"""The editor's HTTP interface: the page, its static files, and a small JSON
API over one `Document`.

- GET  /                the page
- GET  /static/...      its script and style
- GET  /api/state       size of the sheet, version, undo and redo state
- POST /api/view        the cells of a visible rectangle
- POST /api/edit        one operation, answered with the visible cells after it
- POST /api/assist      completion and signature help for a formula being typed
- GET  /api/events      server-sent events: a notice per change

The grid is not thread-safe and its operations hold the interpreter, so all of
them run one at a time on a single worker thread; the event loop stays free to
serve the page and the event streams while a long operation runs.
"""

from __future__ import annotations

import asyncio
import json
from concurrent.futures import ThreadPoolExecutor
from contextlib import asynccontextmanager
from importlib import resources
from collections.abc import AsyncIterator, Callable
from typing import Any, TypeVar

from starlette.applications import Starlette
from starlette.requests import Request
from starlette.responses import HTMLResponse, JSONResponse, Response, StreamingResponse
from starlette.routing import Mount, Route
from starlette.staticfiles import StaticFiles

from .addresses import RequestError
from .document import Document, check_view
from .events import EventHub
from .guard import Guard
from .limits import MAX_BODY_BYTES
from .saving import SaveScheduler

T = TypeVar("T")

SAVE_DELAY_SECONDS = 0.2
SAVE_MAX_DELAY_SECONDS = 2.0


class EditorServer:
    """The document, its worker thread, its event hub and its saver."""

    def __init__(self, document: Document, save_delay: float, save_max_delay: float) -> None:
        self.document = document
        self.worker = ThreadPoolExecutor(max_workers=1, thread_name_prefix="grid")
        self.hub = EventHub()
        self.saver = SaveScheduler(lambda: self.run(document.save), self._report,
                                   save_delay, save_max_delay)

    async def run(self, function: Callable[..., T], *args: Any) -> T:
        return await asyncio.get_running_loop().run_in_executor(self.worker, function, *args)

    def closing(self) -> None:
        """The server is about to stop: end the event streams now, so that
        open windows do not hold the shutdown up."""
        self.hub.close()

    def _report(self, text: str) -> None:
        self.hub.publish({"session": self.document.session, "version": self.document.version,
                          "client": None, "error": text})

    # -- routes ----------------------------------------------------------

    async def page(self, _request: Request) -> Response:
        text = resources.files(__package__).joinpath("static", "index.html").read_text("utf-8")
        return HTMLResponse(text, headers={"cache-control": "no-store"})

    async def state(self, _request: Request) -> Response:
        return _json(await self.run(self.document.state))

    async def view(self, request: Request) -> Response:
        body = await _body(request)
        return _json(await self.run(self.document.view, body.get("view")))

    async def assist(self, request: Request) -> Response:
        body = await _body(request)
        return _json(await self.run(self.document.assist, body.get("formula"), body.get("cursor")))

    async def edit(self, request: Request) -> Response:
        body = await _body(request)
        client = body.get("client")
        if not (client is None or (isinstance(client, str) and len(client) <= 64)):
            raise RequestError("client must be a short text")
        view = body.get("view")
        rect = None if view is None else check_view(view)  # refused before anything changes

        def edit_and_read() -> dict[str, Any]:
            answer = self.document.apply(body)
            try:  # once the edit is made, the answer must reach the page and the event the others
                if rect is not None:
                    answer.update(self.document.read(rect))
                answer.update(self.document.state())
            except Exception as failure:
                answer["error"] = answer["error"] or f"reading the cells failed: {failure}"
                answer.update(session=self.document.session, version=self.document.version)
            return answer

        answer = await self.run(edit_and_read)
        if answer["changed"]:
            self.hub.publish({"session": answer["session"], "version": answer["version"], "client": client})
            self.saver.changed()
        return _json(answer)

    async def events(self, _request: Request) -> Response:
        first = {"session": self.document.session, "version": self.document.version, "client": None}
        return StreamingResponse(self.hub.stream(first), media_type="text/event-stream",
                                 headers={"cache-control": "no-store", "x-accel-buffering": "no"})

    @asynccontextmanager
    async def lifespan(self, _app: Starlette) -> AsyncIterator[None]:
        try:
            yield
        finally:
            self.hub.close()
            await self.saver.flush()
            self.worker.shutdown(wait=True)


def create_app(document: Document, port: int, *, save_delay: float = SAVE_DELAY_SECONDS,
               save_max_delay: float = SAVE_MAX_DELAY_SECONDS) -> Guard:
    """The ASGI application serving `document` on 127.0.0.1:`port`; its
    `editor` attribute is the `EditorServer` behind it."""
    server = EditorServer(document, save_delay, save_max_delay)
    static = resources.files(__package__).joinpath("static")
    routes = [
        Route("/", server.page),
        Route("/api/state", server.state),
        Route("/api/view", server.view, methods=["POST"]),
        Route("/api/edit", server.edit, methods=["POST"]),
        Route("/api/assist", server.assist, methods=["POST"]),
        Route("/api/events", server.events),
        Mount("/static", StaticFiles(directory=str(static))),
    ]
    app = Starlette(routes=routes, lifespan=server.lifespan,
                    exception_handlers={RequestError: _refused, Exception: _failed})
    guarded = Guard(app, port, MAX_BODY_BYTES)
    guarded.editor = server
    return guarded


async def _body(request: Request) -> dict[str, Any]:
    try:
        body = json.loads(await request.body())
    except ValueError:
        raise RequestError("the body is not JSON") from None
    if not isinstance(body, dict):
        raise RequestError("the body must be a JSON object")
    return body


def _json(answer: Any) -> Response:
    return Response(json.dumps(answer, separators=(",", ":"), ensure_ascii=False),
                    media_type="application/json", headers={"cache-control": "no-store"})


async def _refused(_request: Request, failure: Exception) -> Response:
    return JSONResponse({"error": str(failure)}, status_code=400)


async def _failed(_request: Request, failure: Exception) -> Response:
    return JSONResponse({"error": f"{type(failure).__name__}: {failure}"}, status_code=500)
