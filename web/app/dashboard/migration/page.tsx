import { ComingSoon } from "@/components/common/coming-soon";

export default function MigrationPage() {
  return <ComingSoon title="교인명부 일괄 등록" />;
}
