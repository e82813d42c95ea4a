"""The browser editor on a `quilm_grid.Grid`: a local web page that edits one
document saved to a SQLite file.

`python -m quilm_grid.editor [FILE] [--port N]` serves it on 127.0.0.1. The
server is Starlette under uvicorn; the page is plain HTML, CSS and JavaScript
in static/, with no build step. `create_app` builds the ASGI application for
a host that wants to mount or test it.
"""

from .app import create_app

__all__ = ["create_app"]
