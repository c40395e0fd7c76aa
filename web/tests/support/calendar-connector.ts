// Starts the calendar connector (integrations/calendar-connector/server.mjs)
// as an assistant does: a child process driven by the MCP SDK's own client
// over standard input and output. The SDK is the one the connector's lock
// file installs (`node tools/build-connector.mjs`, run by the set-up); it
// is loaded at run time, so type checking does not depend on it being
// installed. RASU_CONNECTOR_NODE names another Node.js to run the connector
// with (the connector must run on Node.js 18).
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const CONNECTOR_DIR = path.resolve(HERE, "..", "..", "..", "integrations", "calendar-connector");
export const SERVER_PATH = path.join(CONNECTOR_DIR, "server.mjs");
/** The Node.js that runs the connector. */
export const CONNECTOR_NODE = process.env.RASU_CONNECTOR_NODE || process.execPath;
const SDK_DIR = path.join(CONNECTOR_DIR, "node_modules", "@modelcontextprotocol", "sdk", "dist", "esm");

export interface ToolResult {
  content: { type: string; text?: string }[];
  isError?: boolean;
}

export interface ListedTool {
  name: string;
  title?: string;
  description?: string;
  inputSchema: { properties?: Record<string, unknown>; required?: string[] };
  annotations?: Record<string, unknown>;
}

/** The part of the SDK's Client these tests use. */
export interface McpClient {
  connect(transport: unknown): Promise<void>;
  close(): Promise<void>;
  getServerVersion(): { name: string; version: string } | undefined;
  getInstructions(): string | undefined;
  listTools(): Promise<{ tools: ListedTool[] }>;
  callTool(
    params: { name: string; arguments: Record<string, unknown> },
    resultSchema?: unknown,
    options?: { timeout?: number; signal?: AbortSignal },
  ): Promise<ToolResult>;
}

export interface Connector {
  client: McpClient;
  /** The connector's standard error so far. */
  stderr(): string;
  close(): Promise<void>;
}

async function sdk<T>(file: string): Promise<T> {
  const full = path.join(SDK_DIR, file);
  if (!existsSync(full)) {
    throw new Error(`the connector's packages are not installed (${full}): run \`node tools/build-connector.mjs\``);
  }
  return (await import(pathToFileURL(full).href)) as T;
}

/** Starts the connector with `env` added to this process's environment and connects a client. */
export async function startConnector(env: Record<string, string>): Promise<Connector> {
  const { Client } = await sdk<{ Client: new (info: { name: string; version: string }) => McpClient }>("client/index.js");
  const { StdioClientTransport } = await sdk<{
    StdioClientTransport: new (params: { command: string; args: string[]; env: Record<string, string>; stderr: "pipe" }) => {
      stderr: NodeJS.ReadableStream | null;
    };
  }>("client/stdio.js");
  const base = Object.fromEntries(Object.entries(process.env).filter((e): e is [string, string] => e[1] !== undefined));
  const transport = new StdioClientTransport({
    command: CONNECTOR_NODE,
    args: [SERVER_PATH],
    env: { ...base, ...env },
    stderr: "pipe",
  });
  let errText = "";
  transport.stderr?.on("data", (chunk: Buffer) => {
    errText += chunk.toString("utf8");
  });
  const client = new Client({ name: "rasu-connector-test", version: "1.0.0" });
  await client.connect(transport);
  return {
    client,
    stderr: () => errText,
    close: () => client.close(),
  };
}

/** The one text item of a tool result. */
export function resultText(result: ToolResult): string {
  const item = result.content[0];
  return item && typeof item.text === "string" ? item.text : "";
}
