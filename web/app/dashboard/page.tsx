import { ComingSoon } from "@/components/common/coming-soon";

export default function DashboardHomePage() {
  return <ComingSoon title="교회 전체 현황" />;
}
