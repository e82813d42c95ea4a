// The page's calls to the editor's server: JSON in, JSON out, one place that
// turns a refusal or a failure into an Error with the server's message.

async function call(path, body) {
  const options = body === undefined
    ? { method: "GET" }
    : { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) };
  const response = await fetch(path, options);
  let answer = null;
  try { answer = await response.json(); } catch { answer = null; }
  if (!response.ok) {
    const message = answer && answer.error ? answer.error : `${response.status} ${response.statusText}`;
    throw new Error(message);
  }
  return answer;
}

export const api = {
  state: () => call("/api/state"),
  view: (view) => call("/api/view", { view }),
  edit: (operation, view, client) => call("/api/edit", { ...operation, view, client }),
  assist: (formula, cursor) => call("/api/assist", { formula, cursor }),
};
