import { MessagesPage } from "@/components/outreach/messages-page";

export default function Page() {
  return <MessagesPage />;
}
