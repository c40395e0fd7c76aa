import { ComingSoon } from "@/components/common/coming-soon";

export default function MessagesPage() {
  return <ComingSoon title="문자 메시지 발송" />;
}
