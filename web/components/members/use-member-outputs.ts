"use client";
// The member list's outputs: the spreadsheet export (one at a time, with a
// busy flag while the workbook is written off the page) and which members
// the certificate dialog holds. Failures are shown in a message dialog.
import { useCallback, useRef, useState } from "react";

import type { MemberRow } from "@/lib/data/rows";
import { messageDialog } from "@/lib/dialogs";
import { exportMembersWorkbook } from "@/lib/members/export";

export function useMemberOutputs() {
  const [exporting, setExporting] = useState<number | null>(null);
  const running = useRef(false);
  const [certificates, setCertificates] = useState<MemberRow[] | null>(null);

  const exportList = useCallback(async (members: readonly MemberRow[], suffix: string) => {
    if (running.current) return;
    running.current = true;
    setExporting(members.length);
    try {
      const res = await exportMembersWorkbook(members, suffix);
      if (res.error !== null) await messageDialog(res.error, { title: "엑셀 내보내기", kind: "error" });
    } finally {
      running.current = false;
      setExporting(null);
    }
  }, []);

  return {
    exporting,
    exportList,
    certificates,
    openCertificates: setCertificates,
    closeCertificates: useCallback(() => setCertificates(null), []),
  };
}
