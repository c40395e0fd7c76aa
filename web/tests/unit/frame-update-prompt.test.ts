// The update prompt's sequence with a scripted updater and dialogs: what is
// asked, what is shown, what is only logged, and the once-per-page-life flag.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";

import type { UpdateOffer } from "../../lib/shell/updater";
import { resetUpdateCheckFlag, runUpdatePrompt, updateQuestion, type UpdatePort } from "../../lib/updater";
import { shellRefusal } from "../support/shell-refusal";

interface Script {
  inShell?: boolean;
  offer?: UpdateOffer | null | Error;
  accept?: boolean;
  install?: "ok" | string;
}

function scripted(s: Script) {
  const seen: string[] = [];
  const port: UpdatePort = {
    inShell: () => s.inShell ?? true,
    check: async () => {
      seen.push("check");
      if (s.offer instanceof Error) return shellRefusal(s.offer.message);
      return s.offer ?? null;
    },
    confirm: async (message, title) => {
      seen.push(`confirm[${title}] ${message}`);
      return s.accept ?? false;
    },
    downloadAndInstall: async () => {
      seen.push("install");
      if (s.install !== "ok") return shellRefusal(s.install ?? "install failed");
    },
    message: async (message, title, kind) => void seen.push(`message[${title}${kind ? `/${kind}` : ""}] ${message}`),
    log: (label, err) => void seen.push(`log ${label} ${String(err)}`),
  };
  return { port, seen };
}

const offer = (body: string | null): UpdateOffer => ({ version: "0.1.11", currentVersion: "0.1.10", date: null, body });
const KEEP = "교인 명부와 헌금 기록은 그대로 유지됩니다. 설치하는 동안 라수가 잠시 꺼졌다가 다시 켜집니다.";
const FAILED =
  "업데이트를 내려받지 못했습니다. 지금 쓰던 라수는 그대로 사용할 수 있고, 다음에 라수를 켤 때 다시 확인합니다.";

describe("update prompt", () => {
  beforeEach(() => resetUpdateCheckFlag());

  test("the question carries the notes block only when the notes hold text", () => {
    const cases: Array<[string | null, string]> = [
      [null, `라수 새 버전(0.1.11)이 나왔습니다. 지금 업데이트할까요?\n${KEEP}`],
      ["  \n ", `라수 새 버전(0.1.11)이 나왔습니다. 지금 업데이트할까요?\n${KEEP}`],
      ["  명부 속도 개선\n- 버그 수정 ", `라수 새 버전(0.1.11)이 나왔습니다. 지금 업데이트할까요?\n바뀐 점\n명부 속도 개선\n- 버그 수정\n${KEEP}`],
    ];
    for (const [body, expected] of cases) assert.equal(updateQuestion(offer(body)), expected, String(body));
  });

  test("each path of the sequence: what is asked, shown and logged", async () => {
    const cases: Array<[label: string, script: Script, outcome: string, seen: string[]]> = [
      ["outside the shell", { inShell: false, offer: offer(null) }, "outside-shell", []],
      ["no newer release", { offer: null }, "up-to-date", ["check"]],
      ["check fails: console only", { offer: new Error("내려받기 실패 (https://x): DNS") }, "check-failed", [
        "check",
        "log 업데이트 확인 실패: 내려받기 실패 (https://x): DNS",
      ]],
      ["declined: nothing else", { offer: offer(null), accept: false }, "declined", [
        "check",
        `confirm[라수 업데이트] ${updateQuestion(offer(null))}`,
      ]],
      ["install fails: logged and a warning", { offer: offer("x"), accept: true, install: "업데이트 파일의 서명이 맞지 않습니다" }, "install-failed", [
        "check",
        `confirm[라수 업데이트] ${updateQuestion(offer("x"))}`,
        "install",
        "log 업데이트 설치 실패: 업데이트 파일의 서명이 맞지 않습니다",
        `message[라수 업데이트/warning] ${FAILED}`,
      ]],
      ["installed and back in the page", { offer: offer(null), accept: true, install: "ok" }, "installed", [
        "check",
        `confirm[라수 업데이트] ${updateQuestion(offer(null))}`,
        "install",
        "message[라수 업데이트] 업데이트를 설치했습니다. 라수를 다시 켜 주세요.",
      ]],
    ];
    for (const [label, script, outcome, expected] of cases) {
      resetUpdateCheckFlag();
      const { port, seen } = scripted(script);
      assert.equal(await runUpdatePrompt(port), outcome, label);
      assert.deepEqual(seen, expected, label);
    }
  });

  test("once per page life: moving between pages does not ask again, a reload (fresh flag) does", async () => {
    const { port, seen } = scripted({ offer: offer(null), accept: false });
    assert.equal(await runUpdatePrompt(port), "declined");
    assert.equal(await runUpdatePrompt(port), "already-checked");
    assert.equal(seen.filter((s) => s === "check").length, 1);
    resetUpdateCheckFlag();
    assert.equal(await runUpdatePrompt(port), "declined");
    assert.equal(seen.filter((s) => s === "check").length, 2);
  });

  test("outside the shell the flag stays clear, so the shell's first mount still checks", async () => {
    const outside = scripted({ inShell: false });
    assert.equal(await runUpdatePrompt(outside.port), "outside-shell");
    const inside = scripted({ offer: null });
    assert.equal(await runUpdatePrompt(inside.port), "up-to-date");
  });
});
