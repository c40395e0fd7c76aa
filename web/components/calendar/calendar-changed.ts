// The window event sent after a pastoral event or a member's birthday was
// saved outside the calendar page (the member form, an AI assistant's
// request through the calendar connection): the calendar's lists read
// again. Its own module, so the dashboard frame can send it without
// loading the calendar's data code.
export const CALENDAR_CHANGED_EVENT = "rasu:calendar-changed";
