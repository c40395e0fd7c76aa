import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { createElement } from "react";
import { renderToString } from "react-dom/server";

import { ComingSoon } from "../../components/common/coming-soon";
import { DesktopOnlyGate } from "../../components/frame/desktop-only-gate";
import { HeaderCrumbProvider, useHeaderCrumbExtra } from "../../components/frame/header-crumb";
import { ExternalCalendarProvider } from "../../components/calendar-connection/provider";
import { DbProvider } from "../../components/common/db-provider";
import { ExternalConnectionsSection } from "../../components/settings/external-connections-section";
import { UpdatePrompt } from "../../components/updater/update-prompt";
import { useSidebar } from "../../components/frame/sidebar-context";
import { useAppLock } from "../../components/app-lock/provider";
import { koreanDateWithWeekday } from "../../lib/dates";

describe("frame outside the shell and outside its providers", () => {
  it("exports the desktop-only page, never the dashboard, from static rendering", () => {
    const html = renderToString(createElement(DesktopOnlyGate, null, "교적 데이터"));
    assert.match(html, /라수는 데스크톱 앱 전용입니다/);
    assert.match(html, /개인정보 보호를 위해 데스크톱 앱에서만/);
    assert.doesNotMatch(html, /교적 데이터/);
    assert.match(html, /data-desktop-only-page/, "marked for the shell, which never draws it");
  });

  it("refuses useSidebar outside SidebarProvider", () => {
    const Probe = () => {
      useSidebar();
      return null;
    };
    assert.throws(() => renderToString(createElement(Probe)), /useSidebar must be used within SidebarProvider/);
  });

  it("reads the app lock as locked and not ready outside its provider", () => {
    let seen: ReturnType<typeof useAppLock> | null = null;
    const Probe = () => {
      seen = useAppLock();
      return null;
    };
    renderToString(createElement(Probe));
    assert.deepEqual({ ...seen!, lock: undefined, refresh: undefined }, {
      enabled: false,
      locked: true,
      ready: false,
      lock: undefined,
      refresh: undefined,
    });
  });

  it("has no extra crumb at first, inside or outside its provider", () => {
    let inside: string | null = "x";
    let outside: string | null = "x";
    const Inside = () => {
      inside = useHeaderCrumbExtra();
      return null;
    };
    const Outside = () => {
      outside = useHeaderCrumbExtra();
      return null;
    };
    renderToString(createElement(HeaderCrumbProvider, null, createElement(Inside)));
    renderToString(createElement(Outside));
    assert.equal(inside, null);
    assert.equal(outside, null);
  });

  it("renders nothing of its own for the calendar connection and the update prompt", () => {
    // The connection adds no markup around the frame and starts nothing while rendering.
    assert.equal(renderToString(createElement(DbProvider, null, createElement(ExternalCalendarProvider, null, "본문"))), "본문");
    // The update prompt renders nothing (its check runs after the first paint, never here).
    assert.equal(renderToString(createElement(UpdatePrompt)), "");
  });

  it("shows the connections section only inside the calendar connection, off at first", () => {
    assert.equal(renderToString(createElement(ExternalConnectionsSection)), "", "nothing without a provider");
    const html = renderToString(
      createElement(DbProvider, null, createElement(ExternalCalendarProvider, null, createElement(ExternalConnectionsSection))),
    );
    assert.match(html, /data-connection-state="true">연결 꺼짐</);
    assert.match(html, /이미 설치했어요 · 연결 켜기/);
    assert.match(html, /data-connection-message="true">연결이 꺼져 있습니다\.</);
    assert.match(html, /href="\/integrations\/rasu-calendar\.mcpb"/);
  });

  it("shows areas that are not built as a plain 준비 중 page", () => {
    assert.match(renderToString(createElement(ComingSoon, { title: "성도 교적 관리" })), /성도 교적 관리 준비 중/);
  });
});

describe("header date", () => {
  it("reads the local date with its weekday, without leading zeros", () => {
    assert.equal(koreanDateWithWeekday(new Date(2026, 2, 1, 8)), "2026년 3월 1일 · 일요일");
    assert.equal(koreanDateWithWeekday(new Date(2025, 11, 31, 23, 59)), "2025년 12월 31일 · 수요일");
  });
});
