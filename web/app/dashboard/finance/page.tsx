import { ComingSoon } from "@/components/common/coming-soon";

export default function FinancePage() {
  return <ComingSoon title="헌금·재정" />;
}
