import { HomePage } from "@/components/home/home-page";

export default function DashboardHomePage() {
  return <HomePage />;
}
