"""Saving after every change, without making an edit wait for the disk.

A change asks for a save; the save runs on the grid's worker shortly after,
once edits pause for `delay` seconds and at the latest `max_delay` seconds
after the first unsaved change, so a burst of edits is written once and a
steady stream of them is still written every few seconds. Shutdown writes
whatever is left. A failing save is reported to every window.
"""

from __future__ import annotations

import asyncio
import sys
from collections.abc import Awaitable, Callable
from typing import Any


class SaveScheduler:
    def __init__(self, save: Callable[[], Awaitable[Any]], report: Callable[[str], None],
                 delay: float, max_delay: float) -> None:
        self._save = save
        self._report = report
        self._delay = delay
        self._max_delay = max_delay
        self._first_unsaved: float | None = None
        self._timer: asyncio.TimerHandle | None = None
        self._running: set[asyncio.Task[None]] = set()

    def changed(self) -> None:
        loop = asyncio.get_running_loop()
        now = loop.time()
        if self._first_unsaved is None:
            self._first_unsaved = now
        when = min(now + self._delay, self._first_unsaved + self._max_delay)
        if self._timer is not None:
            self._timer.cancel()
        self._timer = loop.call_at(when, self._start)

    def _start(self) -> None:
        self._timer = None
        self._first_unsaved = None
        task = asyncio.get_running_loop().create_task(self._write())
        self._running.add(task)
        task.add_done_callback(self._running.discard)

    async def _write(self) -> None:
        try:
            await self._save()
        except Exception as failure:  # the document stays unsaved and says so
            text = f"saving failed: {type(failure).__name__}: {failure}"
            print(text, file=sys.stderr, flush=True)
            self._report(text)

    async def flush(self) -> None:
        """Writes any unsaved change now (at shutdown)."""
        if self._timer is not None:
            self._timer.cancel()
            self._timer = None
        self._first_unsaved = None
        if self._running:
            await asyncio.gather(*self._running, return_exceptions=True)
        await self._write()
