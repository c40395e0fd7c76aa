import { ComingSoon } from "@/components/common/coming-soon";

export default function BulletinPage() {
  return <ComingSoon title="주보 관리" />;
}
