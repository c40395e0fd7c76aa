import { HomePageLoader } from "@/components/home/home-page-loader";

export default function DashboardHomePage() {
  return <HomePageLoader />;
}
