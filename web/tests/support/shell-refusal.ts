// The native channel rejects a refused or failed command with its error text
// as a plain string, not an Error object, and the page's code reads either
// (errorText). Fakes of the channel, and of the ports over it, refuse the
// same way: with this rejected promise, so the code under test meets what the
// real channel gives it.
export function shellRefusal(text: string): Promise<never> {
  return Promise.reject(text);
}
