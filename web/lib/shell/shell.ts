// The shell plugin's open operation: hands an address (or the connector
// file) to the system's default handler. The plugin checks it against its
// open pattern and refuses anything else.
//   "plugin:shell|open" {path, with?} -> null
import { invoke } from "./transport";

export async function open(path: string, openWith?: string): Promise<void> {
  await invoke("plugin:shell|open", openWith === undefined ? { path } : { path, with: openWith });
}
