// The connection's switch (createConnectionSwitch) with stand-in bridges
// whose start and stop the test releases at chosen moments: switching on
// and off, the lock watch and its races with a start, a stop that fails,
// and the install actions that switch on first.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  createConnectionSwitch,
  SWITCH_MESSAGES as M,
  type Assistant,
  type BridgeHooks,
  type ConnectionState,
  type SwitchDeps,
} from "../../lib/calendar-connection/switch";
import type { DbResult } from "../../lib/data/types";

interface FakeBridge {
  hooks: BridgeHooks;
  stops: number;
}

/** A switch over stand-ins; `hold` keeps starts and installers waiting until released. */
function harness(options: { failStart?: string; failStop?: boolean; install?: Partial<Record<Assistant, DbResult<null>>>; refuse?: Partial<Record<Assistant, string>> } = {}) {
  const bridges: FakeBridge[] = [];
  const errors: [string, string][] = [];
  const installs: Assistant[] = [];
  let announced = 0;
  let gate: Promise<void> | null = null;
  let state: ConnectionState | null = null;
  const deps: SwitchDeps = {
    async startBridge(hooks) {
      if (gate) await gate;
      if (options.failStart) throw new Error(options.failStart);
      const bridge: FakeBridge = { hooks, stops: 0 };
      bridges.push(bridge);
      return {
        async stop() {
          bridge.stops += 1;
          if (options.failStop) throw new Error("session.json: Permission denied (os error 13)");
        },
      };
    },
    resolveFolder: async () => "/home/u/.config/com.rasu.church/external-calendar",
    showError: (message, title) => void errors.push([message, title]),
    announceChange: () => void (announced += 1),
    install: {
      claude: async () => {
        installs.push("claude");
        if (gate) await gate;
        return options.install?.claude ?? { data: null, error: null };
      },
      codex: async () => {
        installs.push("codex");
        if (gate) await gate;
        return options.install?.codex ?? { data: null, error: null };
      },
    },
    refuseInstall: {
      claude: async () => options.refuse?.claude ?? null,
      codex: async () => options.refuse?.codex ?? null,
    },
  };
  const sw = createConnectionSwitch(deps, (s) => (state = s));
  return {
    sw,
    bridges,
    errors,
    installs,
    announced: () => announced,
    state: () => state as ConnectionState | null,
    hold() {
      let release: () => void = () => {};
      gate = new Promise<void>((resolve) => (release = resolve));
      return () => {
        gate = null;
        release();
      };
    },
  };
}

/** A switch whose app is open (lock read, not locked). */
async function unlocked(options: Parameters<typeof harness>[0] = {}) {
  const h = harness(options);
  await h.sw.lockChanged(false, true);
  return h;
}

describe("switching", () => {
  test("on, then off; the bridge is stopped once and the status follows", async () => {
    const h = await unlocked();
    await h.sw.toggle();
    assert.deepEqual(h.state(), { enabled: true, connected: false, toggling: false, installing: false, message: M.on });
    h.bridges[0].hooks.setConnected(true);
    assert.equal(h.state()?.connected, true);
    await h.sw.toggle();
    assert.equal(h.bridges[0].stops, 1);
    assert.deepEqual(h.state(), { enabled: false, connected: false, toggling: false, installing: false, message: M.turnedOff });
  });

  test("is refused while the app is locked or its lock not read, with the status and an error dialog", async () => {
    for (const [locked, ready] of [
      [true, true],
      [true, false],
    ]) {
      const h = harness();
      await h.sw.lockChanged(locked, ready);
      await h.sw.toggle();
      assert.equal(h.bridges.length, 0);
      assert.equal(h.state()?.message, M.failed(M.lockedOnly));
      assert.deepEqual(h.errors, [[`연결 준비 실패\n${M.lockedOnly}`, "외부 일정 연결"]]);
    }
  });

  test("a failed start stays off and says why twice", async () => {
    const h = await unlocked({ failStart: "다른 라수 창에서 연결이 켜져 있습니다. 그 창의 연결을 먼저 꺼 주세요." });
    await h.sw.toggle();
    assert.equal(h.state()?.enabled, false);
    assert.equal(h.state()?.message, "연결 준비 실패: 다른 라수 창에서 연결이 켜져 있습니다. 그 창의 연결을 먼저 꺼 주세요.");
    assert.equal(h.errors.length, 1);
  });

  test("switching off forgets the bridge even when its stop fails, so the next press starts afresh", async () => {
    const h = await unlocked({ failStop: true });
    await h.sw.toggle();
    await h.sw.toggle();
    assert.equal(h.state()?.enabled, false);
    assert.match(h.state()?.message ?? "", /^연결 준비 실패: session\.json: Permission denied/);
    await h.sw.toggle();
    assert.equal(h.bridges.length, 2, "a new bridge, not a second stop of the old one");
    assert.equal(h.bridges[0].stops, 1);
    assert.equal(h.state()?.enabled, true);
  });

  test("a press while switching is ignored", async () => {
    const h = await unlocked();
    const release = h.hold();
    const first = h.sw.toggle();
    await h.sw.toggle();
    release();
    await first;
    assert.equal(h.bridges.length, 1);
    assert.equal(h.state()?.enabled, true);
  });

  test("reports set the status; only a saved event announces the change; a stale bridge's reports count no more", async () => {
    const h = await unlocked();
    await h.sw.toggle();
    const { hooks } = h.bridges[0];
    hooks.report("Claude의 일정 요청을 처리했습니다.", false);
    assert.equal(h.announced(), 0);
    hooks.report("Claude에서 요청한 일정을 저장했습니다.", true);
    assert.equal(h.announced(), 1);
    assert.equal(h.state()?.message, "Claude에서 요청한 일정을 저장했습니다.");
    await h.sw.toggle();
    assert.equal(hooks.isWanted(), false);
    hooks.report("late", true);
    hooks.setConnected(true);
    assert.equal(h.announced(), 1);
    assert.deepEqual([h.state()?.message, h.state()?.connected], [M.turnedOff, false]);
  });
});

describe("the lock watch", () => {
  test("locking stops the bridge and says so; a lock state not ready reads as plainly off", async () => {
    for (const [ready, message] of [
      [true, M.lockedOff],
      [false, M.off],
    ] as const) {
      const h = await unlocked({ failStop: true });
      await h.sw.toggle();
      await h.sw.lockChanged(true, ready);
      assert.equal(h.bridges[0].stops, 1, "stopped, its failure ignored");
      assert.equal(h.bridges[0].hooks.isWanted(), false);
      assert.deepEqual([h.state()?.enabled, h.state()?.message], [false, message]);
      assert.deepEqual(h.errors, []);
    }
  });

  test("unlocking does not switch on again", async () => {
    const h = await unlocked();
    await h.sw.toggle();
    await h.sw.lockChanged(true, true);
    await h.sw.lockChanged(false, true);
    assert.equal(h.bridges.length, 1);
    assert.deepEqual([h.state()?.enabled, h.state()?.message], [false, M.lockedOff]);
  });

  test("a start that finishes after the app was locked stops its bridge and leaves the lock's status", async () => {
    const h = await unlocked();
    const release = h.hold();
    const starting = h.sw.toggle();
    await h.sw.lockChanged(true, true);
    release();
    await starting;
    assert.equal(h.bridges[0].stops, 1);
    assert.equal(h.bridges[0].hooks.isWanted(), false);
    assert.deepEqual([h.state()?.enabled, h.state()?.toggling, h.state()?.message], [false, false, M.lockedOff]);
  });

  test("the provider's unmount stops the bridge and publishes nothing more", async () => {
    const h = await unlocked();
    await h.sw.toggle();
    const before = h.state();
    await h.sw.dispose();
    assert.equal(h.bridges[0].stops, 1);
    assert.equal(h.state(), before);
  });

  test("a folder that cannot be resolved at mount is said in the status", async () => {
    const resolves = harness();
    await resolves.sw.init();
    assert.equal(resolves.state(), null, "nothing to say when it resolves");
    let seen: ConnectionState | null = null;
    const failing = createConnectionSwitch({ ...({} as SwitchDeps), resolveFolder: () => Promise.reject("x") }, (s) => (seen = s));
    await failing.init();
    assert.equal((seen as ConnectionState | null)?.message, M.folderUnknown);
  });
});

describe("install actions", () => {
  test("switch the connection on first, then run the installer and say what to do next", async () => {
    const h = await unlocked();
    const release = h.hold();
    const pressed = h.sw.install("claude");
    await new Promise((resolve) => setTimeout(resolve, 10));
    assert.equal(h.installs.length, 0, "the start comes first");
    release();
    const installing = h.hold();
    await new Promise((resolve) => setTimeout(resolve, 10));
    assert.deepEqual([h.installs, h.state()?.message, h.state()?.installing], [["claude"], "Claude 설치 창을 열고 있습니다…", true]);
    installing();
    await pressed;
    assert.equal(h.bridges.length, 1);
    assert.deepEqual(h.state(), {
      enabled: true,
      connected: false,
      toggling: false,
      installing: false,
      message: "Claude에서 설치를 승인해 주세요. 설치가 끝나면 연결 상태를 자동으로 확인합니다.",
    });
    await h.sw.install("claude");
    assert.equal(h.bridges.length, 1, "an open connection is kept");
  });

  test("with the app locked no installer runs", async () => {
    const h = harness();
    await h.sw.lockChanged(true, true);
    await h.sw.install("claude");
    assert.deepEqual(h.installs, []);
    assert.equal(h.state()?.message, M.failed(M.lockedOnly));
  });

  test("a failing installer shows its message in the status and a dialog titled by the assistant; the connection stays on", async () => {
    const h = await unlocked({ install: { claude: { data: null, error: "Claude 설치 창을 열지 못했습니다. Claude Desktop을 설치하거나 업데이트한 뒤 다시 눌러 주세요." } } });
    await h.sw.install("claude");
    assert.equal(h.state()?.enabled, true);
    assert.equal(h.state()?.message, "Claude 설치 창을 열지 못했습니다. Claude Desktop을 설치하거나 업데이트한 뒤 다시 눌러 주세요.");
    assert.deepEqual(h.errors, [[h.state()?.message, "Claude 연결"]]);
  });

  test("Codex where it cannot run is refused before anything is switched or written", async () => {
    const h = await unlocked({ refuse: { codex: "Codex 자동 연결은 현재 Windows 라수에서 지원합니다." } });
    await h.sw.install("codex");
    assert.deepEqual([h.installs, h.bridges.length, h.state()?.enabled], [[], 0, false]);
    assert.deepEqual(h.errors, [["Codex 자동 연결은 현재 Windows 라수에서 지원합니다.", "Codex 연결"]]);
  });

  test("all actions wait while one installs", async () => {
    const h = await unlocked();
    await h.sw.toggle();
    const release = h.hold();
    const pressed = h.sw.install("codex");
    await new Promise((resolve) => setTimeout(resolve, 10));
    assert.deepEqual([h.state()?.installing, h.state()?.message], [true, "Codex 연결 파일과 설정을 준비하고 있습니다. 잠시 기다려 주세요…"]);
    await h.sw.install("claude");
    await h.sw.toggle();
    release();
    await pressed;
    assert.deepEqual(h.installs, ["codex"]);
    assert.equal(h.state()?.enabled, true, "the switch pressed during the install was ignored");
    assert.equal(
      h.state()?.message,
      "Codex 연결 설정을 완료했습니다. Codex를 재시작하고 새 대화에서 “이번 주 라수 일정을 보여줘”라고 요청해 주세요.",
    );
  });
});
