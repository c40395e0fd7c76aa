"use client";
// The settings page's external-connections tab. Its place is here; the
// calendar connection for AI assistants that it will hold is not built yet,
// so it says so.
import { ComingSoon } from "@/components/common/coming-soon";

export function ExternalConnectionsSection() {
  return (
    <div data-connections-settings>
      <ComingSoon title="외부 연결" />
    </div>
  );
}
