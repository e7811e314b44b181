import "../styles.css";
import "../shared/frame/shellAdapters";
import { bootstrap } from "./bootstrap";

bootstrap(document.getElementById("root")!);
