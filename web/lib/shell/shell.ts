// The shell plugin: hands an address (or the connector file) to the
// system's default handler, and runs the programs its scope names. The
// plugin checks an address against its open pattern, and a program's name
// and arguments against the scope entry of that name; it refuses anything
// else (on Linux no entry applies, so every program is refused). `open`
// answers the refusal as its error; `spawn` and `execute` throw it to the
// installers, which turn it into their own message.
//   "plugin:shell|open"    {path, with?}    -> null
//   "plugin:shell|spawn"   {program, args}  -> the pid, at once
//   "plugin:shell|execute" {program, args}  -> {code, signal, stdout, stderr} once it ended
import { invoke } from "./transport";

export interface ProgramOutput {
  code: number | null;
  signal: number | null;
  stdout: string;
  stderr: string;
}

export async function open(path: string, openWith?: string): Promise<{ data: null; error: string | null }> {
  try {
    await invoke("plugin:shell|open", openWith === undefined ? { path } : { path, with: openWith });
    return { data: null, error: null };
  } catch (err) {
    return { data: null, error: err instanceof Error ? err.message : String(err) };
  }
}

/** Starts the scope entry `program` with `args` and does not wait for it. */
export async function spawn(program: string, args: string[]): Promise<void> {
  await invoke("plugin:shell|spawn", { program, args });
}

/** Runs the scope entry `program` with `args` and waits for its end. */
export async function execute(program: string, args: string[]): Promise<ProgramOutput> {
  const out = await invoke<Partial<ProgramOutput> | null>("plugin:shell|execute", { program, args });
  return {
    code: typeof out?.code === "number" ? out.code : null,
    signal: typeof out?.signal === "number" ? out.signal : null,
    stdout: typeof out?.stdout === "string" ? out.stdout : "",
    stderr: typeof out?.stderr === "string" ? out.stderr : "",
  };
}
