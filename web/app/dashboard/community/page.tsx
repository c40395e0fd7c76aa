import { ComingSoon } from "@/components/common/coming-soon";

export default function CommunityPage() {
  return <ComingSoon title="커뮤니티 관리" />;
}
