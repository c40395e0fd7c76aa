// The app lock: PIN rules and hashing, settings, the provider and its hook.
export type { AppLockState } from "./state";
export {
  APP_LOCK_KEYS,
  DEFAULT_LOCK_TIMEOUT_MIN,
  LOCK_TIMEOUT_OPTIONS,
  disableAppLock,
  readLockSettings,
  saveLockSettings,
  setLockTimeout,
  verifyStoredPin,
} from "./settings";
export { PIN_LENGTH, hashPin, isValidPin, lockBackoffSeconds, newPinSalt, sanitizePinInput, verifyPin } from "./pin";
