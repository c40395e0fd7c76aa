import { ComingSoon } from "@/components/common/coming-soon";

export default function CompliancePage() {
  return <ComingSoon title="필수서류 관리" />;
}
