import { ComingSoon } from "@/components/common/coming-soon";

export default function SetupPage() {
  return <ComingSoon title="설정" />;
}
