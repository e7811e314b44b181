import "./styles.css";
import "./frame/shellAdapters";
import { bootstrap } from "./frame/bootstrap";

bootstrap(document.getElementById("root")!);
