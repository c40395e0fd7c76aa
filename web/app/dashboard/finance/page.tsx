import { Suspense } from "react";

import { FinancePage } from "@/components/finance/finance-page";

function Reading() {
  return (
    <p role="status" className="p-6 text-[13px] text-text-secondary">
      재정 화면을 불러오는 중입니다.
    </p>
  );
}

export default function Page() {
  return (
    <Suspense fallback={<Reading />}>
      <FinancePage />
    </Suspense>
  );
}
