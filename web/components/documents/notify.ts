/** The web view's own notice box, the records page's way to tell the user. */
export function notify(message: string): void {
  window.alert(message);
}
