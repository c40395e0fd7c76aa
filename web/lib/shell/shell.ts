// The shell plugin's open operation: hands an address (or the connector
// file) to the system's default handler. The plugin checks it against its
// open pattern and refuses anything else; the refusal is the answer's error.
//   "plugin:shell|open" {path, with?} -> null
import { invoke } from "./transport";

export async function open(path: string, openWith?: string): Promise<{ data: null; error: string | null }> {
  try {
    await invoke("plugin:shell|open", openWith === undefined ? { path } : { path, with: openWith });
    return { data: null, error: null };
  } catch (err) {
    return { data: null, error: err instanceof Error ? err.message : String(err) };
  }
}
