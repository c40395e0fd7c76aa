import { ComingSoon } from "@/components/common/coming-soon";

export default function MembersAppPage() {
  return <ComingSoon title="우리교회 앱 관리" />;
}
