import { ComingSoon } from "@/components/common/coming-soon";

export default function WebsitePage() {
  return <ComingSoon title="교회 홈페이지 관리" />;
}
