// The main window: the launch flow between the sign-in screen, the update gate and the cases
// list, and the session changes (sign-in, sign-out, idle sign-out) that move between them.
import { Notices } from "../../shared/frame/Notices";
import { IdleWatch } from "../../features/session/IdleWatch";
import { CasesScreen } from "./CasesScreen";
import { CheckingScreen } from "./CheckingScreen";
import { SignInScreen } from "./SignInScreen";
import { UpdateScreen } from "./UpdateScreen";
import { useMainWindow } from "./useMainWindow";
import "./main.css";

export function MainWindow() {
  const { view, dispatch, signIn, chooseSample, signOut } = useMainWindow();
  switch (view.state) {
    case "checking":
      return <CheckingScreen />;
    case "update":
      return (
        <>
          <UpdateScreen />
          <Notices />
        </>
      );
    case "signin":
    case "waiting":
      return (
        <SignInScreen
          waiting={view.state === "waiting"}
          error={view.error}
          onSignIn={() => void signIn()}
          onSample={chooseSample}
          onCancel={() => dispatch({ type: "cancelled" })}
        />
      );
    case "cases":
      return (
        <>
          <CasesScreen key={view.session} onSignOut={() => void signOut()} />
          <Notices />
          <IdleWatch />
        </>
      );
  }
}
