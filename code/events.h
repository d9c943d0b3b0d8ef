#ifndef JUNCTRA_EVENTS_H
#define JUNCTRA_EVENTS_H

class Detector;

// The interface of an event source and, as the global theEventQueue, a forwarding front.
// Every call on the front goes to one real manager, created on first use by
// CreateRealManager and never replaced. The source file of the event source the program
// is built with defines CreateRealManager, so it alone decides which real manager exists.
class EventManager {
 public:
  EventManager() {}
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  virtual void DoIdleProcessing();
  // Files the detector under its name; the detector must already answer GetName.
  virtual void AddDetector(Detector* dp);
  virtual void RemoveDetector(Detector* dp);

  // The real manager, created first if it does not exist yet.
  static EventManager* GetRealManager();
  static EventManager* CreateRealManager();
  // The scenario file the real manager reads: "scenario.txt" unless a tool that runs the
  // controller on other files names another before the first detector registers. The
  // text is borrowed and must outlive the manager's creation.
  static void SetScenarioFile(const char* name) { sf_scenario_file = name; }

 private:
  static EventManager* sf_real_manager;
  static const char* sf_scenario_file;
};

#endif  // JUNCTRA_EVENTS_H
