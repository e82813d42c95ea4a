"""The gate in front of the editor's application: what makes a local web
server safe to leave running while the same browser visits other sites.

- Host: only the loopback authority the server was started on. A page on
  another site that rebinds its own DNS name to 127.0.0.1 sends its own name
  as Host and is refused, so it cannot read or drive the editor.
- Origin: a request that carries one must come from the editor's own origin;
  a browser sends it with every cross-origin fetch and every POST. Requests to
  the API that the browser marks as coming from another site are refused too.
- Writes are POST with a JSON body, which a cross-site form cannot send
  without a preflight, and no preflight is ever granted.
- Bodies: a declared length over the bound is refused before reading; a body
  without one is read up to the bound and refused past it.
- WebSocket requests are refused: the editor has none.
- Responses forbid framing by other pages and load scripts only from here.
"""

from __future__ import annotations

from collections.abc import Awaitable, Callable, MutableMapping
from typing import Any

Scope = MutableMapping[str, Any]
Message = MutableMapping[str, Any]
Receive = Callable[[], Awaitable[Message]]
Send = Callable[[Message], Awaitable[None]]
ASGIApp = Callable[[Scope, Receive, Send], Awaitable[None]]

_TRUSTED_FETCH_SITES = {b"same-origin", b"none"}


class Guard:
    def __init__(self, app: ASGIApp, port: int, max_body: int) -> None:
        self.app = app
        self.editor: Any = None  # what the application is built on, for its host
        self.max_body = max_body
        self.hosts = {f"127.0.0.1:{port}".encode(), f"localhost:{port}".encode()}
        self.origins = {b"http://" + host for host in self.hosts}

    async def __call__(self, scope: Scope, receive: Receive, send: Send) -> None:
        if scope["type"] == "lifespan":
            await self.app(scope, receive, send)
            return
        if scope["type"] != "http":
            if scope["type"] == "websocket":
                await send({"type": "websocket.close", "code": 1008})
            return
        headers = _headers(scope)
        refusal = self._refusal(scope, headers)
        if refusal is not None:
            await _plain(send, *refusal)
            return
        if scope["method"] not in ("GET", "HEAD"):
            body = await self._bounded_body(headers, receive)
            if body is None:
                await _plain(send, 413, "request body too large")
                return
            receive = _replay(body, receive)
        await self.app(scope, receive, _with_safety_headers(send))

    def _refusal(self, scope: Scope, headers: dict[bytes, list[bytes]]) -> tuple[int, str] | None:
        host = headers.get(b"host", [])
        if len(host) != 1 or host[0].lower() not in self.hosts:
            return 421, "unknown host"
        origin = headers.get(b"origin")
        if origin is not None and (len(origin) != 1 or origin[0].lower() not in self.origins):
            return 403, "cross-origin request refused"
        method = scope["method"]
        if method not in ("GET", "HEAD", "POST"):
            return 405, "method not allowed"
        path: str = scope["path"]
        if path.startswith("/api/"):
            site = headers.get(b"sec-fetch-site")
            if site is not None and (len(site) != 1 or site[0] not in _TRUSTED_FETCH_SITES):
                return 403, "cross-site request refused"
        if method == "POST":
            kind = headers.get(b"content-type", [b""])[0].split(b";")[0].strip().lower()
            if kind != b"application/json":
                return 415, "a JSON body is required"
        return None

    async def _bounded_body(self, headers: dict[bytes, list[bytes]], receive: Receive) -> bytes | None:
        declared = headers.get(b"content-length")
        if declared is not None:
            try:
                if len(declared) != 1 or int(declared[0]) > self.max_body:
                    return None
            except ValueError:
                return None
        chunks: list[bytes] = []
        size = 0
        while True:
            message = await receive()
            if message["type"] == "http.disconnect":
                return b""
            chunk = message.get("body", b"")
            size += len(chunk)
            if size > self.max_body:
                return None
            chunks.append(chunk)
            if not message.get("more_body", False):
                return b"".join(chunks)


def _headers(scope: Scope) -> dict[bytes, list[bytes]]:
    found: dict[bytes, list[bytes]] = {}
    for name, value in scope.get("headers", ()):
        found.setdefault(bytes(name).lower(), []).append(bytes(value))
    return found


_SAFETY_HEADERS = [
    (b"x-content-type-options", b"nosniff"),
    (b"x-frame-options", b"DENY"),
    (b"content-security-policy",
     b"default-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"),
    (b"referrer-policy", b"no-referrer"),
]


def _with_safety_headers(send: Send) -> Send:
    """No framing by other pages (clickjacking), no sniffing, scripts only
    from the editor itself."""
    async def send_with(message: Message) -> None:
        if message["type"] == "http.response.start":
            message["headers"] = [*message.get("headers", ()), *_SAFETY_HEADERS]
        await send(message)
    return send_with


def _replay(body: bytes, receive: Receive) -> Receive:
    sent = False

    async def replay() -> Message:
        nonlocal sent
        if not sent:
            sent = True
            return {"type": "http.request", "body": body, "more_body": False}
        return await receive()
    return replay


async def _plain(send: Send, status: int, text: str) -> None:
    body = text.encode()
    await send({"type": "http.response.start", "status": status,
                "headers": [(b"content-type", b"text/plain; charset=utf-8"),
                            (b"content-length", str(len(body)).encode())]})
    await send({"type": "http.response.body", "body": body})
